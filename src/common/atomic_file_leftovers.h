#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace pagimar {

// The temporary files of WriteFileAtomically, and the ones a killed writer leaves behind.
//
// A temporary file is named ".<target name>.pagimar-tmp-<pid>-<16 hex digits>": hidden, next
// to its target, and saying which process writes it. A process that is killed between making
// it and renaming it leaves it behind; the next writer that enters the folder removes it.

constexpr std::string_view kAtomicTempMarker = ".pagimar-tmp-";

// The temporary name for `targetName` written by process `pid`, `bits` its random part. A long
// target name is cut (at a character's start) so the whole name stays within a folder entry's
// 255 bytes.
[[nodiscard]] std::string AtomicTempName(std::string_view targetName, pid_t pid,
                                         std::uint64_t bits);

// The writing process of a temporary file of that name; nothing when the name is not one.
[[nodiscard]] std::optional<pid_t> AtomicTempOwner(std::string_view name);

// Removes the temporary files of writers that are gone from `folder`: those whose process no
// longer runs and which have not changed since this process started (a live writer on
// another machine sharing the folder keeps touching its file, or started after us). This
// process's own files are never touched. Best effort: a folder that cannot be listed or a
// file that cannot be removed is left as it is. Returns how many files it removed.
std::size_t RemoveLeftoverTempFiles(const std::filesystem::path& folder);

// RemoveLeftoverTempFiles once per folder for the life of the process: what
// WriteFileAtomically calls before it writes into a folder. Safe from several threads.
void RemoveLeftoverTempFilesOnce(const std::filesystem::path& folder);

} // namespace pagimar
