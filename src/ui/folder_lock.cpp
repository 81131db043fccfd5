#include "ui/folder_lock.h"

#include "common/errors.h"

#include <QCryptographicHash>
#include <QStandardPaths>

namespace pagimar {

namespace {

// One name per folder however it is spelt: absolute, links and ".." resolved (as far as the
// folder exists), no trailing separator.
std::filesystem::path CanonicalFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (ec) {
        absolute = folder;
    }
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    if (ec) {
        canonical = absolute.lexically_normal();
    }
    if (!canonical.has_filename() && canonical.has_relative_path()) {
        canonical = canonical.parent_path();
    }
    return canonical;
}

std::filesystem::path LockFileFor(const std::filesystem::path& canonical) {
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(32);
    return FolderLocks::LockFolder() / (hash.toStdString() + ".lock");
}

} // namespace

FolderLocks::FolderLocks() = default;

// The locks are let go (their files removed) with the window.
FolderLocks::~FolderLocks() = default;

std::filesystem::path FolderLocks::LockFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) {
        return {}; // no home to keep them in
    }
    return std::filesystem::path(data.toStdString()) / "pastas-em-uso";
}

std::filesystem::path FolderLocks::LockFileOf(const std::filesystem::path& folder) {
    return LockFileFor(CanonicalFolder(folder));
}

void FolderLocks::Claim(const std::filesystem::path& folder) {
    const std::filesystem::path key = CanonicalFolder(folder);
    if (held_.count(key) != 0) {
        return;
    }
    if (LockFolder().empty()) {
        return; // nowhere to keep a lock: the write goes on unguarded
    }
    const std::filesystem::path file = LockFileFor(key);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // A failure to make the folder shows as the lock's own error below.
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(file.string()));
    // Stale only when its window's process is gone, however old: a window may run for days.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held_.emplace(key, std::move(lock));
        return;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        throw Refusal(FolderBusyMessage(key).toStdString());
    }
    // PermissionError, UnknownError: no lock can be made here; the write goes on unguarded.
}

void FolderLocks::KeepOnly(const std::filesystem::path& keep) {
    const std::filesystem::path kept = keep.empty() ? keep : CanonicalFolder(keep);
    std::erase_if(held_, [&kept](const auto& entry) { return entry.first != kept; });
}

bool FolderLocks::Holds(const std::filesystem::path& folder) const {
    return held_.count(CanonicalFolder(folder)) != 0;
}

QString FolderBusyMessage(const std::filesystem::path& folder) {
    return QStringLiteral("Outra janela do Pagimar está gravando na pasta %1. Nada foi gravado lá "
                          "e o desenho continua nesta janela: tente de novo quando aquela janela "
                          "for fechada, ou escolha outra pasta.")
        .arg(QString::fromStdString(folder.string()));
}

} // namespace pagimar
