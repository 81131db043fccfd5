#include "ui/export_folder.h"

#include "ui/window_settings.h"

#include <QDir>
#include <QFileInfo>

namespace pagimar {

const char* ExportFolderKey() {
    return "pastaDaUltimaExportacao";
}

QString ExportDialogFolder(const QString& fallback) {
    const QString kept = WindowSettings().value(QString::fromLatin1(ExportFolderKey())).toString();
    // A folder moved or removed since is no start: the dialog would open somewhere else.
    return !kept.isEmpty() && QFileInfo(kept).isDir() ? kept : fallback;
}

void RememberExportFolder(const QString& target) {
    // Cleaned first: a folder chosen as ".../site/" is held by "...", not by ".../site".
    WindowSettings().setValue(QString::fromLatin1(ExportFolderKey()),
                              QFileInfo(QDir::cleanPath(target)).absolutePath());
}

} // namespace pagimar
