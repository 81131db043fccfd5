#include "ui/design_document.h"

#include "common/errors.h"
#include "common/version.h"
#include "design/design_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUndoCommand>
#include <QUndoStack>

namespace pagimar {

namespace {

constexpr int kRecentCount = 5;
constexpr int kRecoveryDelayMs = 1000;
const char* const kRecentKey = "projetosRecentes";

} // namespace

// One change of the design: undo puts `before` back, redo `after`. Changes of one field that
// follow each other without the person leaving it merge into one step.
class DesignChangeCommand : public QUndoCommand {
public:
    DesignChangeCommand(DesignDocument& document, Design before, Design after, QString field,
                        bool mergeable)
        : document_(document), before_(std::move(before)), after_(std::move(after)),
          field_(std::move(field)), mergeable_(mergeable) {
        setText(field_.isEmpty() ? QStringLiteral("alteração") : field_);
    }

    int id() const override { return field_.isEmpty() ? -1 : 1; }

    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const DesignChangeCommand*>(other);
        if (!next->mergeable_ || next->field_ != field_) {
            return false;
        }
        after_ = next->after_;
        return true;
    }

    void undo() override { document_.ApplyWithoutRecording(before_); }

    void redo() override {
        // The first redo is the change itself, already in the window.
        if (done_) {
            document_.ApplyWithoutRecording(after_);
        }
        done_ = true;
    }

private:
    DesignDocument& document_;
    Design before_;
    Design after_;
    QString field_;
    bool mergeable_;
    bool done_ = false;
};

DesignDocument::DesignDocument(std::function<Design()> current,
                               std::function<void(const Design&)> apply, QObject* parent)
    : QObject(parent), current_(std::move(current)), apply_(std::move(apply)),
      undo_(new QUndoStack(this)) {
    last_ = current_();
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) { SetModified(!clean); });
    recoveryTimer_.setSingleShot(true);
    connect(&recoveryTimer_, &QTimer::timeout, this, &DesignDocument::WriteRecoveryNow);
}

DesignDocument::~DesignDocument() = default;

QString DesignDocument::Caption() const {
    const QString program = QStringLiteral("Pagimar ") + QString::fromLatin1(kVersion);
    if (file_.empty()) {
        return program;
    }
    const QString name = QFileInfo(QString::fromStdString(file_.string())).completeBaseName();
    return name + (modified_ ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") + program;
}

void DesignDocument::Changed(const QString& field) {
    if (applying_) {
        return;
    }
    Design now = current_();
    if (now == last_) {
        return;
    }
    const bool mergeable = !field.isEmpty() && field == openField_;
    undo_->push(new DesignChangeCommand(*this, last_, now, field, mergeable));
    openField_ = field;
    last_ = std::move(now);
    recoveryTimer_.start(kRecoveryDelayMs);
}

void DesignDocument::FinishEditing() {
    openField_.clear();
}

void DesignDocument::ApplyWithoutRecording(const Design& design) {
    applying_ = true;
    apply_(design);
    applying_ = false;
    last_ = current_();
    openField_.clear();
    recoveryTimer_.start(kRecoveryDelayMs);
}

void DesignDocument::New(const Design& defaults) {
    ApplyWithoutRecording(defaults);
    undo_->clear();
    MatchFile({});
}

std::vector<std::string> DesignDocument::Open(const std::filesystem::path& file) {
    DesignReadResult read = ReadDesignFile(file);
    const Design before = last_;
    ApplyWithoutRecording(read.design);
    // Opening is one step too: undo goes back to the design shown before.
    undo_->push(new DesignChangeCommand(*this, before, last_, QString(), false));
    MatchFile(file);
    return read.warnings;
}

void DesignDocument::Save(const std::filesystem::path& file) {
    WriteDesignFile(current_(), file);
    MatchFile(file);
}

void DesignDocument::MatchFile(const std::filesystem::path& file) {
    file_ = file;
    undo_->setClean();
    SetModified(false);
    if (!file.empty()) {
        AddRecent(file);
    }
    RemoveRecovery();
    emit stateChanged();
}

QStringList DesignDocument::RecentFiles() const {
    return QSettings().value(kRecentKey).toStringList();
}

void DesignDocument::AddRecent(const std::filesystem::path& file) {
    const QString path = QFileInfo(QString::fromStdString(file.string())).absoluteFilePath();
    QStringList recent = RecentFiles();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentCount) {
        recent.removeLast();
    }
    QSettings().setValue(kRecentKey, recent);
}

std::filesystem::path DesignDocument::RecoveryFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return std::filesystem::path(folder.toStdString()) / "recuperacao.pagimar";
}

bool DesignDocument::HasRecovery() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(RecoveryFile(), ec);
}

void DesignDocument::Recover() {
    DesignReadResult read = ReadDesignFile(RecoveryFile());
    const Design before = last_;
    ApplyWithoutRecording(read.design);
    undo_->push(new DesignChangeCommand(*this, before, last_, QString(), false));
    file_.clear();
    emit stateChanged();
}

void DesignDocument::WriteRecoveryNow() {
    recoveryTimer_.stop();
    if (!modified_) {
        return;
    }
    const std::filesystem::path file = RecoveryFile();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    try {
        WriteDesignFile(current_(), file);
    } catch (const Error&) {
        // A recovery copy that cannot be written must not stop the work; the next change
        // tries again.
    }
}

void DesignDocument::RemoveRecovery() {
    recoveryTimer_.stop();
    std::error_code ec;
    std::filesystem::remove(RecoveryFile(), ec);
}

void DesignDocument::SetModified(bool modified) {
    if (modified == modified_) {
        return;
    }
    modified_ = modified;
    if (!modified_) {
        RemoveRecovery();
    }
    emit stateChanged();
}

} // namespace pagimar
