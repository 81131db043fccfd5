#include "ui/recovery_copies.h"

#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/read_file.h"
#include "design/design_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <cerrno>

namespace pagimar {

namespace {

const QString kCopyPattern = QStringLiteral("recuperacao*.pagimar");

std::filesystem::path LockOf(const std::filesystem::path& copy) {
    return std::filesystem::path(copy.string() + ".lock");
}

// The design file the copy's work came from, kept beside the copy as one UTF-8 line.
std::filesystem::path OriginOf(const std::filesystem::path& copy) {
    return std::filesystem::path(copy.string() + ".origem");
}

std::unique_ptr<QLockFile> MakeLock(const std::filesystem::path& copy) {
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(LockOf(copy).string()));
    // A lock is stale only when its owner is gone, however old it is: a window may run for
    // days.
    lock->setStaleLockTime(0);
    return lock;
}

std::filesystem::path ReadOrigin(const std::filesystem::path& copy) {
    try {
        std::string text = ReadWholeFile(OriginOf(copy));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        return std::filesystem::path(text);
    } catch (const Error&) {
        return {};
    }
}

void RemoveQuietly(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

} // namespace

RecoveryCopies::RecoveryCopies() {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    own_ = Folder() / ("recuperacao-" + id.toStdString() + ".pagimar");
}

RecoveryCopies::~RecoveryCopies() = default;

std::filesystem::path RecoveryCopies::Folder() {
    return std::filesystem::path(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
}

bool RecoveryCopies::HasOwnCopy() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(own_, ec);
}

void RecoveryCopies::WriteOwn(const Design& design, const std::filesystem::path& origin) {
    std::error_code ec;
    std::filesystem::create_directories(own_.parent_path(), ec);
    if (!ownLock_) {
        // Taken before the first write: from then on no other window takes this copy for an
        // orphan.
        ownLock_ = MakeLock(own_);
        if (!ownLock_->tryLock(0)) {
            ownLock_.reset();
            throw FileError(FileAction::kWrite, LockOf(own_), EACCES);
        }
    }
    const std::string originLine = origin.empty() ? std::string() : origin.string() + "\n";
    WriteFileAtomically(OriginOf(own_), originLine);
    WriteDesignFile(design, own_);
}

void RecoveryCopies::RemoveOwn() {
    RemoveQuietly(own_);
    RemoveQuietly(OriginOf(own_));
    ownLock_.reset(); // unlocks and removes the lock file
}

std::vector<OrphanCopy> RecoveryCopies::ClaimOrphans() {
    std::vector<OrphanCopy> orphans;
    const QDir folder(QString::fromStdString(Folder().string()));
    const QFileInfoList copies = folder.entryInfoList({kCopyPattern}, QDir::Files);
    for (const QFileInfo& info : copies) {
        const std::filesystem::path file(info.absoluteFilePath().toStdString());
        if (file == own_) {
            continue;
        }
        std::shared_ptr<QLockFile> lock = MakeLock(file);
        if (!lock->tryLock(0)) {
            continue; // its window runs, or another window offers it already
        }
        OrphanCopy orphan{file, ReadOrigin(file), QString(),
                          info.lastModified().toMSecsSinceEpoch(), std::move(lock)};
        try {
            orphan.title = QString::fromStdString(ReadDesignFile(file).design.settings.titulopag);
        } catch (const Error&) {
            // Still offered: taking it shows why it cannot be read, declining removes it.
        }
        orphans.push_back(std::move(orphan));
    }
    std::sort(orphans.begin(), orphans.end(),
              [](const OrphanCopy& a, const OrphanCopy& b) { return a.modifiedMs > b.modifiedMs; });
    return orphans;
}

Design RecoveryCopies::Adopt(OrphanCopy& orphan, std::filesystem::path& origin) {
    Design design = ReadDesignFile(orphan.file).design;
    origin = ReadOrigin(orphan.file);
    // The work moves under this window's lock before the orphan's lock goes, so that it is
    // never on disk unowned while this window runs.
    if (!ownLock_) {
        ownLock_ = MakeLock(own_);
        if (!ownLock_->tryLock(0)) {
            ownLock_.reset();
            throw FileError(FileAction::kWrite, LockOf(own_), EACCES);
        }
    }
    std::error_code ec;
    std::filesystem::rename(orphan.file, own_, ec);
    if (ec) {
        throw FileError(FileAction::kWrite, own_, ec.value());
    }
    RemoveQuietly(OriginOf(own_));
    std::filesystem::rename(OriginOf(orphan.file), OriginOf(own_), ec);
    orphan.lock.reset();
    return design;
}

void RecoveryCopies::Discard(OrphanCopy& orphan) {
    RemoveQuietly(orphan.file);
    RemoveQuietly(OriginOf(orphan.file));
    orphan.lock.reset();
}

} // namespace pagimar
