#pragma once

#include "design/design.h"

#include <QLockFile>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace pagimar {

// A recovery copy left by a window that ended without saving, held (locked) by this window
// while it is offered, so that no other window offers it too.
struct OrphanCopy {
    std::filesystem::path file;
    // The design file the unsaved work came from; empty for a design that never had one.
    std::filesystem::path origin;
    QString title; // the page title the copy holds, to name it in questions
    qint64 modifiedMs = 0;
    std::shared_ptr<QLockFile> lock;
};

// The recovery copies of unsaved work, one per running window, in the program's data folder.
// Each window writes only its own copy, "recuperacao-<id>.pagimar", and holds a lock beside it
// for as long as it runs; a copy whose lock has no living owner was left by a window that
// ended (a crash, a kill, a power cut) and is offered at the next start.
class RecoveryCopies {
public:
    RecoveryCopies();
    ~RecoveryCopies();
    RecoveryCopies(const RecoveryCopies&) = delete;
    RecoveryCopies& operator=(const RecoveryCopies&) = delete;

    static std::filesystem::path Folder();

    // This window's own copy.
    const std::filesystem::path& OwnFile() const { return own_; }
    bool HasOwnCopy() const;
    // Writes the design as this window's copy, with the file it came from; throws Error.
    void WriteOwn(const Design& design, const std::filesystem::path& origin);
    // The work is saved or was declined: the copy goes.
    void RemoveOwn();

    // Copies of windows that are gone and not yet held by another window, newest first. This
    // window holds each returned copy's lock until it is taken or declined.
    std::vector<OrphanCopy> ClaimOrphans();
    // The orphan's work becomes this window's own: its copy moves into this window's place
    // (so that it stays safe until saved) and its lock is let go. Returns the design read.
    Design Adopt(OrphanCopy& orphan, std::filesystem::path& origin);
    // The person declined the orphan's work: it is deleted.
    static void Discard(OrphanCopy& orphan);

private:
    std::filesystem::path own_;
    std::unique_ptr<QLockFile> ownLock_;
};

} // namespace pagimar
