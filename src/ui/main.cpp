#include "ui/main_window.h"

#include <QApplication>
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
    QApplication::setApplicationVersion(QStringLiteral("1.4"));
    QApplication::setDesktopFileName(QStringLiteral("pagimar"));

    pagimar::TZuzodored window;
    window.show();
    return QApplication::exec();
}
