// The soak of the real window: thousands of seeded random operations, as a busy person would
// give them: number fields typed, texts, check boxes, choice boxes, colour and font pickers,
// blocks dragged with the mouse in the view, undo and redo, the page shown as the classic or the
// modern one, as wide as a computer or a phone, "Pré-Visualizar", and other pictures chosen
// through the open-picture dialog. The same seed makes the same choices. Four checks:
//   - nothing crashed and the program said no warning (Qt's messages, the pages' console);
//   - the memory after the run is within 10 % of the memory after the first 200 operations;
//   - the files the window wrote last are byte for byte those pagimar-cli writes for the final
//     design (the classic preview; and the modern page against the site export);
//   - every 50 operations, once settled, the window's view matches its file in a fresh view.
// Run by bench/soak.sh under a virtual X server.
//
//   soak_driver --cli PAGIMAR_CLI [--seed N] [--operations N] [--first N] FOLDER
#include "soak_run.h"
#include "soak_said.h"
#include "ui/browser_view.h"
#include "ui/live_preview.h"
#include "ui/main_window.h"
#include "ui/session_memory.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>

using pagimar::TZuzodored;
using pagimar::soak::Options;
using pagimar::soak::Soak;

int main(int argc, char* argv[]) {
    qInstallMessageHandler(pagimar::soak::Listen);
    pagimar::KeepLargeBlocksReturnable();
    pagimar::AllowBrowserAsRoot();
    // The page's script heap is printed every hundred operations; without this the engine
    // rounds it and renews it rarely.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            (flags.isEmpty() ? QByteArray() : flags + ' ') + "--enable-precise-memory-info");
    QApplication app(argc, argv);
    // The window's choices and copies go to a test location, never the person's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setOrganizationName(QStringLiteral("Pagimar"));

    Options options;
    options.seed = QRandomGenerator::system()->generate64() % 1000000000ULL;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (arg == QStringLiteral("--seed")) {
            options.seed = next.toULongLong();
            ++i;
        } else if (arg == QStringLiteral("--operations")) {
            options.operations = next.toInt();
            ++i;
        } else if (arg == QStringLiteral("--first")) {
            options.first = next.toInt();
            ++i;
        } else if (arg == QStringLiteral("--only")) {
            options.only = next;
            ++i;
        } else if (arg == QStringLiteral("--cli")) {
            options.cli = next;
            ++i;
        } else {
            options.folder = arg;
        }
    }
    if (options.folder.isEmpty() || options.cli.isEmpty() || options.operations < 1 ||
        options.first < 1 || options.first > options.operations) {
        std::fprintf(stderr, "usage: soak_driver --cli PAGIMAR_CLI [--seed N] [--operations N] "
                             "[--first N] [--only KIND] FOLDER\n");
        return 2;
    }
    std::printf("soak: seed %llu, %d operations\n", static_cast<unsigned long long>(options.seed),
                options.operations);
    std::fflush(stdout);

    {
        // Every run starts on the classic page at the window's width, previewing as it goes.
        QSettings settings(QStringLiteral("Pagimar"), QCoreApplication::applicationName());
        settings.remove(QString::fromLatin1(pagimar::LivePreview::ModeKey()));
        settings.remove(QString::fromLatin1(TZuzodored::WidthKey()));
    }
    TZuzodored window;
    window.SetProcessStarter(
        [](const QString&, const QStringList&, std::function<void(bool)>) { return true; });
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "soak: the window did not become active\n");
    }
    Soak soak(options, window);
    return soak.Run();
}
