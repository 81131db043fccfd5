// The floor of the start-up benchmark: a bare QWebEngineView in a QMainWindow showing the same
// manual as the program, and nothing else. Prints when the manual is first painted.
//
//   bare_view MANUAL
#include "first_paint_probe.h"

#include <QApplication>
#include <QMainWindow>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (getuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_view MANUAL\n");
        return 2;
    }
    QMainWindow window;
    auto* view = new QWebEngineView(&window);
    window.setCentralWidget(view);
    window.resize(1024, 768);
    pagimar::bench::PrintWhenFirstPainted(*view);
    // As the program does: the page is asked for before the window is shown.
    view->load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    window.show();
    return QApplication::exec();
}
