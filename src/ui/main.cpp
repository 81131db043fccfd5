#include "common/version.h"
#include "ui/main_window.h"
#include "ui/translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

int main(int argc, char* argv[]) {
#ifdef Q_OS_UNIX
    // Chromium refuses to run its sandbox as root; the browser view only shows local files.
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagimar"));
    QApplication::setApplicationVersion(QString::fromLatin1(pagimar::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("pagimar"));
    pagimar::InstallPortugueseTranslations(app);

    QApplication::setOrganizationName(QStringLiteral("Pagimar"));

    pagimar::TZuzodored window;
    window.show();
    window.OpenFromCommandLine(QApplication::arguments());
    return QApplication::exec();
}
