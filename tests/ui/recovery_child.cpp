// A window that a test kills in the middle of an edit: it types the title given as its
// argument, prints its recovery copy's path once that copy holds the edit, and goes on running
// until it is killed.
#include "ui/browser_view.h"
#include "ui/design_document.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

int main(int argc, char* argv[]) {
    pagimar::AllowBrowserAsRoot();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pagimar"));
    QApplication::setApplicationName(QStringLiteral("Pagimar"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: recovery_child TITLE\n");
        return 2;
    }
    pagimar::TZuzodored window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }
    auto* title = window.findChild<QLineEdit*>(QStringLiteral("titulopag"));
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QString::fromLocal8Bit(argv[1]));
    if (!QTest::qWaitFor([&] { return window.document()->HasOwnRecovery(); }, 10000)) {
        return 1;
    }
    std::printf("%s\n", window.document()->RecoveryFile().c_str());
    std::fflush(stdout);
    return QApplication::exec();
}
