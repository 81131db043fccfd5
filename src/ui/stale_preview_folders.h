#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace pagimar {

// The temporary folders a window writes its modern preview into are named
// "pagimar-vista-XXXXXX" and hold a file naming the process that made them (its id and its
// start time, which together name one process even after the id is reused). A window that is
// killed leaves its folder behind; the next start removes every such folder whose process is
// gone.

// The owner file inside each folder: "<pid> <start time in clock ticks since boot>\n".
inline constexpr const char* kPreviewFolderOwnerFile = "pagimar-dono";

// A new preview folder under `parent`, marked as this process's; removed with the object. A
// folder that could not be made is not valid (isValid()), as QTemporaryDir tells.
std::unique_ptr<QTemporaryDir> MakePreviewFolder(const QString& parent = QDir::tempPath());

// Removes the preview folders under `parent` whose owner process is gone, and those without an
// owner file that are older than an hour (a start killed before it wrote the file). Leaves
// everything else: the folders of running windows, other names, links, other users' folders.
// Returns how many folders it removed.
int RemoveStalePreviewFolders(const QString& parent = QDir::tempPath());

} // namespace pagimar
