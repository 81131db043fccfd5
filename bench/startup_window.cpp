// The program's start-up as the person sees it: the same steps as the program's main, and the
// moment its view first paints the manual printed. Measured against bench/bare_view.
//
//   startup_window
#include "common/version.h"
#include "first_paint_probe.h"
#include "ui/browser_view.h"
#include "ui/main_window.h"
#include "ui/session_memory.h"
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

    pagimar::TZuzodored window;
    pagimar::bench::PrintWhenFirstPainted(*window.webBrowser());
    window.show();
    window.OpenFromCommandLine(QApplication::arguments());
    return QApplication::exec();
}
