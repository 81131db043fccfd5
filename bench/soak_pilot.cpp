/*
 * Answers modal dialogs and cancels browser drags while the soak's operations run. Two timers poll
 * from the event loop, so they rely on still firing in the nested loop of an open dialog or drag,
 * when the code that started it is blocked. What they meet is counted or kept for the run's report
 * and verdict.
 */
#include "soak_pilot.h"

#include "soak_said.h"
#include "ui/open_picture_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDrag>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace pagimar::soak {

// Both references must outlive the pilot, and each Pick moves the caller's generator on.
Pilot::Pilot(std::mt19937_64& random, QWidget& window) : random_(random), window_(window) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
    timer_.start();
    nativeDrag_.setInterval(200);
    connect(&nativeDrag_, &QTimer::timeout, this, [this] { EndNativeDrag(); });
    nativeDrag_.start();
}

// A drag of the browser's own (a picture, a selection) waits for the display's own mouse
// release, which the soak's synthetic mouse never sends: it is cancelled with Esc, as a
// person would, and counted.
void Pilot::EndNativeDrag() {
    // The search goes through all descendants. A drag object still there at the next tick, 200 ms
    // later, is counted again.
    const QList<QDrag*> drags = window_.findChildren<QDrag*>();
    if (drags.isEmpty()) {
        return;
    }
    ++nativeDrags_;
    // What it carried says what was taken: a picture, a link, a selection.
    const QMimeData* carried = drags.first()->mimeData();
    QString what = QStringLiteral("nothing");
    if (carried != nullptr) {
        what = carried->formats().join(QStringLiteral(", "));
        if (carried->hasUrls()) {
            what += QStringLiteral("; address ") + carried->urls().value(0).toString();
        }
        if (carried->hasText()) {
            what += QStringLiteral("; text \"") + carried->text().left(80) + QLatin1Char('"');
        }
    }
    std::fprintf(stderr,
                 "soak: operation %d (%s): the browser began a drag of its own (%s); "
                 "cancelled\n",
                 operation.load(), doing.load(), qPrintable(what));
    QTest::keyClick(&window_, Qt::Key_Escape);
}

void Pilot::Answer() {
    // One window is handled per tick; a hidden one is left alone and not counted.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    ++answered_;
    if (auto* chooser = qobject_cast<pagimar::OpenPictureDialog*>(modal)) {
        chooser->selectFile(picture_);
        // Called through QDialog, where accept is public.
        static_cast<QDialog*>(chooser)->accept();
    } else if (auto* colour = qobject_cast<QColorDialog*>(modal)) {
        // One time in ten the colour is refused, to take the cancel path too.
        if (Pick(10) == 0) {
            colour->reject();
            return;
        }
        colour->setCurrentColor(QColor(Pick(256), Pick(256), Pick(256)));
        colour->accept();
    } else if (auto* font = qobject_cast<QFontDialog*>(modal)) {
        static const char* const kFaces[] = {"Liberation Sans", "Liberation Serif", "DejaVu Sans",
                                             "Liberation Mono"};
        // Sizes run from 10 to 40, both included.
        font->setCurrentFont(QFont(QString::fromLatin1(kFaces[Pick(4)]), 10 + Pick(31)));
        font->accept();
    } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
        input->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes_ << box->text();
        std::fprintf(stderr, "soak: a message box: %s\n", qPrintable(box->text()));
        box->accept();
    } else {
        // An unknown modal window goes into the same list as the message boxes, which must be
        // empty for the run to pass.
        boxes_ << modal->objectName();
        modal->close();
    }
}

} // namespace pagimar::soak
