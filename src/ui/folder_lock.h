#pragma once

#include <QLockFile>
#include <QString>
#include <filesystem>
#include <map>
#include <memory>

namespace pagimar {

// The folders a window writes into (its picture's folder, a folder it exports into), each held
// with a lock the program's other windows see, so that two windows never write one folder at
// once. The locks live in the program's data folder, named from a hash of the folder's
// canonical path: nothing is added beside the person's files. A lock whose window's process is
// gone (a crash, a kill) is stale and taken over.
class FolderLocks {
public:
    FolderLocks();
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // Where the locks are kept; empty when the program has no data folder.
    static std::filesystem::path LockFolder();
    // The lock file that stands for `folder` (any spelling of it: a link, "..", a trailing
    // separator).
    static std::filesystem::path LockFileOf(const std::filesystem::path& folder);

    // Holds `folder` for this window's writes. Throws Refusal, with FolderBusyMessage, when
    // another window holds it. When no lock can be made at all (the data folder refuses it)
    // the write goes on unguarded: a lock must never stop the person's work.
    void Claim(const std::filesystem::path& folder);
    // Lets go of every folder but `keep` (the folder the window's picture is in; empty: all).
    void KeepOnly(const std::filesystem::path& keep);
    bool Holds(const std::filesystem::path& folder) const;

private:
    std::map<std::filesystem::path, std::unique_ptr<QLockFile>> held_;
};

// What a window says when another one writes into `folder`.
QString FolderBusyMessage(const std::filesystem::path& folder);

} // namespace pagimar
