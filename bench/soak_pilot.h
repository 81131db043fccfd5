#pragma once

// The soak's person at the modal windows the program opens.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <random>

class QWidget;

namespace pagimar::soak {

// Answers every modal window as the soak's person would: the open-picture dialog takes the
// picture planned, a colour or font picker a random choice (now and then cancelled). A message
// box is a fault of the program under this work: its text is kept and it is closed.
class Pilot : public QObject {
public:
    Pilot(std::mt19937_64& random, QWidget& window);

    void PlanPicture(const QString& file) { picture_ = file; }
    // The texts of the message boxes that opened.
    const QStringList& Boxes() const { return boxes_; }
    int Answered() const { return answered_; }
    // Drags the browser itself began (a picture or a link taken with the mouse), each
    // cancelled.
    int NativeDrags() const { return nativeDrags_; }

private:
    int Pick(int below) { return static_cast<int>(random_() % static_cast<quint64>(below)); }
    void Answer();
    void EndNativeDrag();

    std::mt19937_64& random_;
    QWidget& window_;
    QTimer timer_;
    QTimer nativeDrag_;
    int nativeDrags_ = 0;
    QString picture_;
    QStringList boxes_;
    int answered_ = 0;
};

} // namespace pagimar::soak
