#pragma once

#include "design/design.h"
#include "ui/recovery_copies.h"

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
    // How an undo step names the control that changed ("Título da Página" for "titulopag").
    void SetCaptionOf(std::function<QString(const QString& field)> captionOf) {
        captionOf_ = std::move(captionOf);
    }

    // The file the design was opened from or saved to; empty for a new design.
    const std::filesystem::path& File() const { return file_; }
    bool Modified() const { return modified_; }
    // The caption: "NAME - Pagimar 1.4", with "*" after NAME while changed; NAME is "Sem
    // título" without a file. A new design that is not changed is just "Pagimar 1.4".
    QString Caption() const;
    // The name questions use for this design: the file's name, or "Sem título".
    QString DisplayName() const;

    // The window's design changed (a control, a picker, a picture). `field` names the
    // control that changed, for merging: changes of one field follow each other as one step
    // until FinishEditing.
    void Changed(const QString& field = QString());
    // The person left the field: its typing was one step.
    void FinishEditing();
    // Whether the person is typing in `field`: its changes since it took the focus are the
    // step still open.
    bool TypingIn(const QString& field) const { return !field.isEmpty() && field == openField_; }

    // ---- files ----
    void New(const Design& defaults);
    // Throws Error. Warnings (unknown keys) are returned for the caller to show.
    std::vector<std::string> Open(const std::filesystem::path& file);
    void Save(const std::filesystem::path& file); // throws Error
    QStringList RecentFiles() const;

    // ---- recovery ----
    // This window's own copy of its unsaved work.
    const std::filesystem::path& RecoveryFile() const { return recovery_.OwnFile(); }
    bool HasOwnRecovery() const { return recovery_.HasOwnCopy(); }
    // Looks for copies left by windows that ended without saving and holds them for this
    // window to offer; returns how many there are.
    int ClaimOrphans();
    // The orphan offered now (the newest), or null.
    const OrphanCopy* OfferedOrphan() const;
    bool HasRecovery() const { return OfferedOrphan() != nullptr; }
    // Loads the offered copy into the window as an unsaved design of the file it came from;
    // the copy becomes this window's own. Throws Error.
    void Recover();
    // The person declined the offered copy: it is deleted.
    void DeclineRecovery();
    // Writes this window's copy now when there are unsaved changes.
    void WriteRecoveryNow();
    // The person chose to throw this window's unsaved work away: its copy goes.
    void DiscardChanges();

signals:
    void stateChanged(); // file, modified flag or recent files changed

private:
    void SetModified(bool modified);
    // The design shown is what `file` holds (no file for a new design): clean, no recovery
    // copy, and a named file at the top of the recent ones.
    void MatchFile(const std::filesystem::path& file);
    void AddRecent(const std::filesystem::path& file);
    void ApplyWithoutRecording(const Design& design);
    QString CaptionOf(const QString& field) const;
    void RemoveRecovery();
    // Undo and redo of an open put back the file the design belonged to.
    void SetFile(const std::filesystem::path& file);

    std::function<Design()> current_;
    std::function<void(const Design&)> apply_;
    std::function<QString(const QString&)> captionOf_;
    QUndoStack* undo_;
    Design last_;
    QString openField_;
    bool applying_ = false;
    bool modified_ = false;
    std::filesystem::path file_;
    QTimer recoveryTimer_;
    RecoveryCopies recovery_;
    std::vector<OrphanCopy> orphans_;
    friend class DesignChangeCommand;
};

} // namespace pagimar
