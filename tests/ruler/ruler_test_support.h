#pragma once

// What the ruler widget tests share: pumping Qt's queues, recording paint regions and
// reading back what the screen shows.

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <vector>

namespace pagimar::test {

// Records the region of every paint event the watched widget gets.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QRegion> regions;

    QRegion Painted() const {
        QRegion all;
        for (const QRegion& region : regions) {
            all += region;
        }
        return all;
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }
};

// Lets every pending update reach the screen.
inline void Flush() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// What the screen shows of a top-level widget, without painting it again.
inline QImage Screen(QWidget& widget) {
    QScreen* screen = widget.screen();
    return screen->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb Inverted(QRgb pixel) {
    return qRgb(255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel));
}

} // namespace pagimar::test
