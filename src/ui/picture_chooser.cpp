#include "ui/picture_chooser.h"

#include "ui/design_form.h"
#include "ui/status_line.h"
#include "workflow/program.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QWindow>
#include <utility>

namespace pagimar {

namespace {

constexpr const char* kPictureButton = "ImgTopo";

QString ReadingText() {
    return QStringLiteral("Lendo a imagem...");
}

QString ReducingText(int width) {
    return QStringLiteral("Reduzindo a imagem para %1 px...").arg(width);
}

QString CancelledText() {
    return QStringLiteral("Escolha da imagem cancelada.");
}

} // namespace

PictureChooser::PictureChooser(Program& program, DesignForm& form, StatusLine& status,
                               QWidget& window)
    : QObject(&window), program_(program), form_(form), status_(status), window_(window),
      worker_([this](std::function<void()> task) {
          // From the worker's thread: the task runs on the window's, once this object's
          // events are handled there; a task posted after this object went never runs.
          QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
      }) {
    connect(&status_, &StatusLine::cancelRequested, this, &PictureChooser::Cancel);
}

PictureChooser::~PictureChooser() {
    worker_.Shutdown();
    if (watchingKeys_) {
        qApp->removeEventFilter(this);
    }
}

bool PictureChooser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) {
        return false;
    }
    // Taken before the page in the view sees it (a page may want Esc for itself); a dialog
    // of its own (the open dialog) keeps its Esc.
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool inWindow =
        widget != nullptr ? widget->window() == &window_ : watched == window_.windowHandle();
    if (!inWindow || !choosing_ || asking_ || applying_) {
        return false;
    }
    Cancel();
    return true;
}

void PictureChooser::Shutdown() {
    worker_.Shutdown();
}

void PictureChooser::Choose() {
    if (applying_) {
        return;
    }
    if (!choosing_) {
        if (!program_.BeginAction()) {
            return;
        }
        choosing_ = true;
        if (!AskForPicture()) {
            End();
            return;
        }
        // The click is answered once the choice is over, as any other action's is, while the
        // window goes on painting and answering here; what comes after the choice (the undo
        // step, the automatic preview) follows it at once.
        QEventLoop wait;
        connect(this, &PictureChooser::finished, &wait, &QEventLoop::quit);
        while (choosing_) {
            wait.exec();
        }
        return;
    }
    // A second choice while the first one's job runs: that job goes on while the dialog is up,
    // and is replaced only once another picture is chosen.
    asking_ = true;
    const bool chosen = AskForPicture();
    asking_ = false;
    std::function<void()> held = std::exchange(heldEnd_, nullptr);
    if (chosen) {
        return; // the first job is void; its end, held or not, is dropped
    }
    // The dialog turned the preview button back on.
    HoldControls();
    status_.ShowWorking(working_);
    if (held) {
        held();
    }
}

bool PictureChooser::AskForPicture() {
    std::optional<PictureRequest> request;
    // A picture refused (or no picture) replaces nothing: a choice going goes on.
    if (!program_.RunStep([this, &request] { request = program_.AskForPicture(); }) || !request) {
        return false;
    }
    StartDecode(std::move(*request));
    return true;
}

void PictureChooser::StartDecode(PictureRequest request) {
    // The job before, if any, stops at its next look at its stop token and is never applied.
    worker_.AskStop();
    heldEnd_ = nullptr;
    HoldControls();
    ShowWorking(ReadingText());
    auto shared = std::make_shared<PictureRequest>(std::move(request));
    worker_.Request([this, shared]() -> LatestRequestWorker::Job {
        return [this, shared](std::stop_token stop) -> LatestRequestWorker::Delivery {
            std::optional<ChosenPicture> chosen = DecodeChosenPicture(*shared, stop);
            if (!chosen) {
                return nullptr;
            }
            auto result = std::make_shared<ChosenPicture>(std::move(*chosen));
            return [this, result] { Decoded(result); };
        };
    });
}

void PictureChooser::Decoded(std::shared_ptr<ChosenPicture> chosen) {
    if (asking_) {
        // The dialog of a second choice is up: this waits to see whether it is replaced.
        heldEnd_ = [this, chosen] { Decoded(chosen); };
        return;
    }
    // A photo too wide for the web is offered smaller (a modal question, like the dialog).
    const int width = program_.AskPictureWidth(*chosen);
    if (!choosing_) {
        return;
    }
    if (width > 0 && width < chosen->loaded.loaded.picture.Width()) {
        StartReduce(std::move(chosen), width);
        return;
    }
    Apply(std::move(chosen));
}

void PictureChooser::StartReduce(std::shared_ptr<ChosenPicture> chosen, int width) {
    ShowWorking(ReducingText(width));
    worker_.Request([this, chosen, width]() -> LatestRequestWorker::Job {
        return [this, chosen, width](std::stop_token stop) -> LatestRequestWorker::Delivery {
            if (!ReduceChosenPicture(*chosen, width, stop)) {
                return nullptr;
            }
            return [this, chosen] {
                if (asking_) {
                    heldEnd_ = [this, chosen] { Apply(chosen); };
                    return;
                }
                Apply(chosen);
            };
        };
    });
}

void PictureChooser::Apply(std::shared_ptr<ChosenPicture> chosen) {
    // The files are written here, with pending-events passes between them: nothing may start
    // another choice or give this one up half way, and the form is off as in any action.
    applying_ = true;
    form_.setEnabled(false);
    status_.Clear();
    (void)program_.RunStep([this, &chosen] { program_.ApplyPictureChoice(std::move(*chosen)); });
    applying_ = false;
    End();
}

void PictureChooser::Cancel() {
    if (!choosing_ || asking_ || applying_) {
        return;
    }
    // The job may be in a part that does not look at its stop token (the decode): it is left
    // to end by itself, and what it makes is dropped.
    worker_.AskStop();
    heldEnd_ = nullptr;
    End();
    status_.Show(CancelledText());
}

void PictureChooser::End() {
    ReleaseControls();
    choosing_ = false;
    working_.clear();
    program_.EndAction();
    emit finished();
}

void PictureChooser::ShowWorking(const QString& text) {
    working_ = text;
    status_.ShowWorking(text);
}

void PictureChooser::HoldControls() {
    // The program's action turned the whole form off; only the picture button comes back,
    // for a choice that replaces this one. The menu stays off.
    form_.setEnabled(true);
    QPushButton* pictureButton = form_.Button(kPictureButton);
    for (QWidget* control : form_.findChildren<QWidget*>()) {
        if (control == pictureButton || !control->isEnabled() || control->isWindow()) {
            continue;
        }
        // Only controls of the pages: the tab bar still turns the pages.
        QWidget* parent = control->parentWidget();
        bool onPage = false;
        for (int i = 0; i < form_.count(); ++i) {
            onPage = onPage || parent == form_.widget(i);
        }
        if (!onPage) {
            continue;
        }
        control->setEnabled(false);
        held_.append(control);
    }
    if (!watchingKeys_) {
        qApp->installEventFilter(this);
        watchingKeys_ = true;
    }
}

void PictureChooser::ReleaseControls() {
    for (const QPointer<QWidget>& control : std::as_const(held_)) {
        if (control) {
            control->setEnabled(true);
        }
    }
    held_.clear();
    if (watchingKeys_) {
        qApp->removeEventFilter(this);
        watchingKeys_ = false;
    }
}

} // namespace pagimar
