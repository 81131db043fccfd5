#pragma once

#include <QCoreApplication>
#include <QSettings>

namespace pagimar {

// Where the window keeps the person's choices (the automatic preview, the view's mode and
// width, the recent projects).
inline QSettings WindowSettings() {
    return QSettings(QStringLiteral("Pagimar"), QCoreApplication::applicationName());
}

} // namespace pagimar
