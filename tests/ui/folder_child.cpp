// A window in a process of its own that writes into a folder: it chooses the picture given as
// its argument, prints "pronta" once the preview's files are written beside it, and runs until
// a line on its input tells it to end (or until it is killed).
#include "ui/browser_view.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    pagimar::AllowBrowserAsRoot();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pagimar"));
    QApplication::setApplicationName(QStringLiteral("Pagimar"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: folder_child PICTURE\n");
        return 2;
    }
    pagimar::TZuzodored window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }
    if (!window.program().LoadPictureFile(QString::fromLocal8Bit(argv[1]).toStdString())) {
        return 1;
    }
    // Any line, or the input's end, ends the program as a person's "Sair" would.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        input.setEnabled(false);
        QApplication::quit();
    });
    std::printf("pronta\n");
    std::fflush(stdout);
    return QApplication::exec();
}
