#pragma once

#include <QString>

namespace pagimar {

// The export dialogs open where the person put the last export, kept in the window's settings
// across runs: a file export's folder, or the folder that holds a folder export (where it was
// chosen or made, and where the next one likely goes).
QString ExportDialogFolder(const QString& fallback);
// Keeps the folder that holds `target`, the file or folder an export was written to.
void RememberExportFolder(const QString& target);

// The settings key that holds it.
const char* ExportFolderKey();

} // namespace pagimar
