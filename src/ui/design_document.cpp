/*
 * Keeps an undoable history of a design, the file it belongs to, and a recovery copy of unsaved
 * work. The document does not own the design's widgets: it reads the state through `current_` and
 * writes it through `apply_`, and compares with `last_` to find what changed. Changed pushes a
 * command onto the undo stack; undo and redo come back through ApplyWithoutRecording, whose
 * `applying_` flag stops them from being recorded again. The stack's clean mark drives
 * `modified_`, which in turn decides whether a recovery copy is written or removed.
 */
#include "ui/design_document.h"

#include "common/errors.h"
#include "common/version.h"
#include "design/design_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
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
                        bool mergeable, QString caption)
        : document_(document), before_(std::move(before)), after_(std::move(after)),
          field_(std::move(field)), mergeable_(mergeable) {
        setText(caption);
    }

    // An open or a recovery also changes the file the design belongs to.
    void SetFiles(std::filesystem::path before, std::filesystem::path after) {
        files_ = {std::move(before), std::move(after)};
    }

    // QUndoStack offers a command for merging only when both ids are equal and not -1, so a step
    // without a field, such as opening a file, stays a step of its own.
    int id() const override { return field_.isEmpty() ? -1 : 1; }

    // Called on the older command with the newer one, which the stack then deletes. The cast
    // relies on this being the one command class pushed here. `before_` stays, so "a" to "ab" and
    // "ab" to "abc" become one step from "a" to "abc".
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const DesignChangeCommand*>(other);
        if (!next->mergeable_ || next->field_ != field_) {
            return false;
        }
        after_ = next->after_;
        // Typing taken back to what it was (by Backspace or the field's own undo) is no step.
        setObsolete(after_ == before_);
        return true;
    }

    void undo() override {
        document_.ApplyWithoutRecording(before_);
        if (files_) {
            document_.SetFile(files_->first);
        }
    }

    // QUndoStack::push calls redo at once, hence the `done_` flag.
    void redo() override {
        // The first redo is the change itself, already in the window.
        if (done_) {
            document_.ApplyWithoutRecording(after_);
            if (files_) {
                document_.SetFile(files_->second);
            }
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
    // Set only for steps that change the file too; without it undo and redo leave the document's
    // file alone.
    std::optional<std::pair<std::filesystem::path, std::filesystem::path>> files_;
};

DesignDocument::DesignDocument(std::function<Design()> current,
                               std::function<void(const Design&)> apply, QObject* parent)
    : QObject(parent), current_(std::move(current)), apply_(std::move(apply)),
      undo_(new QUndoStack(this)) {
    // The baseline the first Changed compares with, so `current` must already be callable here.
    last_ = current_();
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) { SetModified(!clean); });
    recoveryTimer_.setSingleShot(true);
    connect(&recoveryTimer_, &QTimer::timeout, this, &DesignDocument::WriteRecoveryNow);
}

DesignDocument::~DesignDocument() = default;

QString DesignDocument::DisplayName() const {
    if (file_.empty()) {
        return QStringLiteral("Sem título");
    }
    // Only the last suffix is dropped: "a.b.ext" is shown as "a.b".
    return QFileInfo(QString::fromStdString(file_.string())).completeBaseName();
}

QString DesignDocument::Caption() const {
    const QString program = QStringLiteral("Pagimar ") + QString::fromLatin1(kVersion);
    if (file_.empty() && !modified_) {
        return program;
    }
    return DisplayName() + (modified_ ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") +
           program;
}

void DesignDocument::Changed(const QString& field) {
    if (applying_) {
        return;
    }
    Design now = current_();
    // A signal without a real difference adds no step and leaves the redo history intact.
    if (now == last_) {
        return;
    }
    // The first change after FinishEditing, or after another field, starts a new step; further
    // ones in the same field may merge into it.
    const bool mergeable = !field.isEmpty() && field == openField_;
    undo_->push(new DesignChangeCommand(*this, last_, now, field, mergeable, CaptionOf(field)));
    openField_ = field;
    last_ = std::move(now);
    // Each change restarts the wait, so a burst of typing writes one copy, a second after the last
    // change.
    recoveryTimer_.start(kRecoveryDelayMs);
}

QString DesignDocument::CaptionOf(const QString& field) const {
    const QString caption = captionOf_ ? captionOf_(field) : field;
    return caption.isEmpty() ? QStringLiteral("alteração") : caption;
}

void DesignDocument::FinishEditing() {
    openField_.clear();
}

void DesignDocument::ApplyWithoutRecording(const Design& design) {
    applying_ = true;
    apply_(design);
    applying_ = false;
    // Read back instead of copied from `design`, so the next Changed compares with what the window
    // really reports.
    last_ = current_();
    openField_.clear();
    recoveryTimer_.start(kRecoveryDelayMs);
}

void DesignDocument::New(const Design& defaults) {
    ApplyWithoutRecording(defaults);
    undo_->clear();
    MatchFile({});
}

// The file is read before anything is touched, so an exception from reading leaves design, file
// and history as they were.
std::vector<std::string> DesignDocument::Open(const std::filesystem::path& file) {
    DesignReadResult read = ReadDesignFile(file);
    const Design before = last_;
    const std::filesystem::path fileBefore = file_;
    ApplyWithoutRecording(read.design);
    // Opening is one step too: undo goes back to the design shown before, and to its file.
    auto* step = new DesignChangeCommand(*this, before, last_, QString(), false,
                                         QStringLiteral("Abrir projeto"));
    step->SetFiles(fileBefore, file);
    undo_->push(step);
    // After the push, so the clean mark lies on the opening step; undoing it makes the document
    // count as modified.
    MatchFile(file);
    return read.warnings;
}

void DesignDocument::Save(const std::filesystem::path& file) {
    // Written first: if this throws, the document keeps its old file and still counts as modified.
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
    // Called even when SetModified returned early, because ApplyWithoutRecording may have just
    // started the timer.
    RemoveRecovery();
    emit stateChanged();
}

QStringList DesignDocument::RecentFiles() const {
    return QSettings().value(kRecentKey).toStringList();
}

void DesignDocument::AddRecent(const std::filesystem::path& file) {
    // Made absolute so that one file reached by different relative paths is listed once; opening
    // it again moves it to the front.
    const QString path = QFileInfo(QString::fromStdString(file.string())).absoluteFilePath();
    QStringList recent = RecentFiles();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentCount) {
        recent.removeLast();
    }
    QSettings().setValue(kRecentKey, recent);
}

int DesignDocument::ClaimOrphans() {
    std::vector<OrphanCopy> found = recovery_.ClaimOrphans();
    for (OrphanCopy& orphan : found) {
        orphans_.push_back(std::move(orphan));
    }
    emit stateChanged();
    // Counts the copies still waiting from earlier calls too.
    return static_cast<int>(orphans_.size());
}

// The pointer holds only until the list changes: ClaimOrphans, Recover and DeclineRecovery all
// alter it.
const OrphanCopy* DesignDocument::OfferedOrphan() const {
    return orphans_.empty() ? nullptr : &orphans_.front();
}

void DesignDocument::Recover() {
    if (orphans_.empty()) {
        return;
    }
    std::filesystem::path origin;
    // The window's own unsaved work, if any, was settled before (saved or declined).
    Design design = recovery_.Adopt(orphans_.front(), origin);
    orphans_.erase(orphans_.begin());
    const Design before = last_;
    const std::filesystem::path fileBefore = file_;
    ApplyWithoutRecording(design);
    auto* step = new DesignChangeCommand(*this, before, last_, QString(), false,
                                         QStringLiteral("Recuperar"));
    step->SetFiles(fileBefore, origin);
    undo_->push(step);
    // Unsaved work of the file it came from: changed until saved.
    file_ = origin;
    // No step of this window's history is saved anywhere now.
    undo_->resetClean();
    SetModified(true);
    // Needs `file_` and `modified_` set above, since the copy records the file and is skipped for
    // an unmodified design. Writing now avoids waiting for the timer.
    WriteRecoveryNow();
    emit stateChanged();
}

void DesignDocument::DeclineRecovery() {
    if (orphans_.empty()) {
        return;
    }
    RecoveryCopies::Discard(orphans_.front());
    orphans_.erase(orphans_.begin());
    emit stateChanged();
}

void DesignDocument::WriteRecoveryNow() {
    recoveryTimer_.stop();
    if (!modified_) {
        return;
    }
    try {
        recovery_.WriteOwn(current_(), file_);
    } catch (const Error&) {
        // A recovery copy that cannot be written must not stop the work; the next change
        // tries again.
    }
}

void DesignDocument::DiscardChanges() {
    RemoveRecovery();
}

void DesignDocument::RemoveRecovery() {
    recoveryTimer_.stop();
    recovery_.RemoveOwn();
}

// For undo and redo: unlike MatchFile it neither marks the history clean nor touches the recent
// files.
void DesignDocument::SetFile(const std::filesystem::path& file) {
    file_ = file;
    emit stateChanged();
}

void DesignDocument::SetModified(bool modified) {
    if (modified == modified_) {
        return;
    }
    modified_ = modified;
    // Also reached when undo returns to the saved step: this cancels the timer that
    // ApplyWithoutRecording started moments before.
    if (!modified_) {
        RemoveRecovery();
    }
    emit stateChanged();
}

} // namespace pagimar
