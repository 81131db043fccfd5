#pragma once

#include "design/design.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>

class QUndoStack;

namespace pagimar {

// The design the window edits as a document: the file it lives in, whether it has changes
// that are in no file, the recovery copy that keeps those changes safe, the recent files and
// the undo history. The window tells it the design after every change; it calls back to put
// a design into the window (undo, redo, open, new).
class DesignDocument : public QObject {
    Q_OBJECT

public:
    // `current` reads the design the window shows; `apply` puts one into the window.
    DesignDocument(std::function<Design()> current, std::function<void(const Design&)> apply,
                   QObject* parent = nullptr);
    ~DesignDocument() override;

    QUndoStack* UndoStack() const { return undo_; }

    // The file the design was opened from or saved to; empty for a new design.
    const std::filesystem::path& File() const { return file_; }
    bool Modified() const { return modified_; }
    // The caption: "Pagimar 1.4" without a file, "NAME - Pagimar 1.4" with one ("*" after
    // NAME while changed).
    QString Caption() const;

    // The window's design changed (a control, a picker, a picture). `field` names the
    // control that changed, for merging: changes of one field follow each other as one step
    // until FinishEditing.
    void Changed(const QString& field = QString());
    // The person left the field: its typing was one step.
    void FinishEditing();

    // ---- files ----
    void New(const Design& defaults);
    // Throws Error. Warnings (unknown keys) are returned for the caller to show.
    std::vector<std::string> Open(const std::filesystem::path& file);
    void Save(const std::filesystem::path& file); // throws Error
    QStringList RecentFiles() const;

    // ---- recovery ----
    static std::filesystem::path RecoveryFile();
    bool HasRecovery() const;
    // Loads the recovery copy into the window as an unsaved design; throws Error.
    void Recover();
    // Writes the recovery copy now when there are unsaved changes (on close).
    void WriteRecoveryNow();

signals:
    void stateChanged(); // file, modified flag or recent files changed

private:
    void SetModified(bool modified);
    // The design shown is what `file` holds (no file for a new design): clean, no recovery
    // copy, and a named file at the top of the recent ones.
    void MatchFile(const std::filesystem::path& file);
    void AddRecent(const std::filesystem::path& file);
    void ApplyWithoutRecording(const Design& design);
    void RemoveRecovery();

    std::function<Design()> current_;
    std::function<void(const Design&)> apply_;
    QUndoStack* undo_;
    Design last_;
    QString openField_;
    bool applying_ = false;
    bool modified_ = false;
    std::filesystem::path file_;
    QTimer recoveryTimer_;
    friend class DesignChangeCommand;
};

} // namespace pagimar
