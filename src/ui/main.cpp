/*
 * Prepares the process before Qt starts, names the application and loads its translations, then
 * shows one window and runs the event loop until the program ends.
 */
#include "common/version.h"
#include "ui/browser_view.h"
#include "ui/main_window.h"
#include "ui/session_memory.h"
#include "ui/stale_preview_folders.h"
#include "ui/translations.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    pagimar::KeepLargeBlocksReturnable();
    pagimar::AllowBrowserAsRoot();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagimar"));
    QApplication::setApplicationVersion(QString::fromLatin1(pagimar::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("pagimar"));
    pagimar::InstallPortugueseTranslations(app);

    QApplication::setOrganizationName(QStringLiteral("Pagimar"));
    // What a window that was killed left in the temporary folder goes now.
    pagimar::RemoveStalePreviewFolders();

    // Declared after app, so it is destroyed first: its destructor stops the picture, preview and
    // contrast workers while the application object still exists.
    pagimar::TZuzodored window;
    window.show();
    window.OpenFromCommandLine(QApplication::arguments());
    return QApplication::exec();
}
