#pragma once

#include "workflow/latest_request_worker.h"
#include "workflow/picture_choice.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QEvent;
class QWidget;

namespace pagimar {

class DesignForm;
class Program;
class StatusLine;

// The window's picture choice ("ImgTopo"): the open dialog and the width question on the
// window's thread, the decode, the reduction and the composing off it, one job at a time
// through a LatestRequestWorker. The window paints and answers meanwhile; the status line says
// what is being done and offers "Cancelar" (Esc does the same). A second choice made while one
// runs replaces it: the first is stopped and never put in place. The program stays in one
// action from the dialog to the end, so nothing else writes the files meanwhile.
class PictureChooser : public QObject {
    Q_OBJECT

public:
    PictureChooser(Program& program, DesignForm& form, StatusLine& status, QWidget& window);
    ~PictureChooser() override;

    // The person asks for a picture: a first choice, which returns once it is over (events are
    // handled meanwhile), or one made meanwhile, which replaces the first and returns at once.
    void Choose();
    // Gives the choice going up: the design keeps the picture it had.
    void Cancel();
    // A choice is going (from its dialog to its first preview).
    bool Choosing() const { return choosing_; }
    // A job's thread is still going, or its end not yet handled (a stopped one too).
    bool Working() const { return worker_.Running(); }
    // Stops the job going and waits for its thread, for good: before the program goes.
    void Shutdown();

protected:
    // Esc anywhere in the window, the view included, gives the choice up while a job runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A picture choice is over, put in place or not: the window notes its undo step.
    void finished();

private:
    // The open dialog, as one step of the program's action; false when no picture was chosen.
    bool AskForPicture();
    void StartDecode(PictureRequest request);
    void Decoded(std::shared_ptr<ChosenPicture> chosen);
    void StartReduce(std::shared_ptr<ChosenPicture> chosen, int width);
    void Apply(std::shared_ptr<ChosenPicture> chosen);
    // What the window lets the person do while a job runs: the picture button and cancelling.
    void HoldControls();
    void ReleaseControls();
    // The job is over: the program's action ends and the window takes it up.
    void End();
    void ShowWorking(const QString& text);

    Program& program_;
    DesignForm& form_;
    StatusLine& status_;
    QWidget& window_;
    LatestRequestWorker worker_;
    bool choosing_ = false;
    // The open dialog of a second choice is up: a job that ends meanwhile waits for it.
    bool asking_ = false;
    // The choice's files are being written.
    bool applying_ = false;
    std::function<void()> heldEnd_;
    QString working_;
    QList<QPointer<QWidget>> held_;
    bool watchingKeys_ = false;
};

} // namespace pagimar
