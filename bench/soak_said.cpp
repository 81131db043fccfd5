#include "soak_said.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pagimar::soak {

Said said;
std::atomic<int> operation{0};
std::atomic<const char*> doing{"start"};

namespace {

// The classic page carries <embed src="musica.mid"> for the person's own music file. Without
// one, the browser shows its own error page inside the embed, and that page's script logs
// this notice to the console: the browser's, for a file the person did not add, not the
// program's. A failed load of the page itself is caught apart (loadingChanged).
bool ErrorPageNotice(const QMessageLogContext& context, const QString& text) {
    return QByteArray(context.file).startsWith("chrome-error://") &&
           text == QLatin1String("crbug/1173575, non-JS module files deprecated.");
}

} // namespace

void Listen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool console = context.category != nullptr && std::strcmp(context.category, "js") == 0;
    const bool fault = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    {
        QMutexLocker lock(&said.mutex);
        if (console && ErrorPageNotice(context, text)) {
            said.errorPageNotes += 1;
        } else {
            if (console) {
                (fault ? said.consoleFaults : said.consoleNotes) += 1;
            } else if (fault) {
                said.warnings += 1;
            }
            if ((fault || console) && said.firstFew.size() < 20) {
                // A console line carries the page's address and line as its place.
                const QString when = QStringLiteral("operation %1 (%2)")
                                         .arg(operation.load())
                                         .arg(QString::fromUtf8(doing.load()));
                said.firstFew << (console ? QStringLiteral("%1: js: %2 (%3:%4)")
                                                .arg(when, text, QString::fromUtf8(context.file))
                                                .arg(context.line)
                                          : QStringLiteral("%1: %2").arg(when, text));
            }
        }
    }
    std::fprintf(stderr, "%s%s\n", console ? "js: " : "", qPrintable(text));
    if (type == QtFatalMsg) {
        std::abort();
    }
}

} // namespace pagimar::soak
