#pragma once

// What the program says while the soak runs: Qt's messages and the pages' console, counted.
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>

namespace pagimar::soak {

struct Said {
    QMutex mutex;
    int warnings = 0;       // qWarning, qCritical, qFatal from anywhere in the program
    int consoleFaults = 0;  // the pages' console at warning or error level ("js:")
    int consoleNotes = 0;   // the pages' console below that
    int errorPageNotes = 0; // the browser's own error page's notice (see soak_said.cpp)
    QStringList firstFew;   // the first things said, with the operation going on
};
extern Said said;

// The operation going on, counted from 1, and its kind, for the messages.
extern std::atomic<int> operation;
extern std::atomic<const char*> doing;

// Qt's message handler while the soak runs: counts and keeps what is said, and passes it on to
// stderr.
void Listen(QtMsgType type, const QMessageLogContext& context, const QString& text);

} // namespace pagimar::soak
