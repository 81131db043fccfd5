/*
 * Carries the requests of the workflow layer to the Qt window: messages, questions, pickers, an
 * external editor, status texts and the busy state. Requests that ask the person something run a
 * modal dialog or a nested event loop, so they return after the answer, and an empty optional
 * means the person gave up. Colours and fonts are translated on the way in and out. The override
 * cursor is a stack shared by the busy state, the message boxes and the pixel picker, so each push
 * here needs its matching pop, in reverse order.
 */
#include "ui/qt_shell.h"

#include "common/messages.h"
#include "picture/reduce.h"
#include "picture/text/maketext.h"
#include "ui/browser_view.h"
#include "ui/design_form.h"
#include "ui/open_picture_dialog.h"
#include "ui/status_line.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QEventLoop>
#include <QFontDialog>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <cmath>

namespace pagimar {

namespace {

#ifdef Q_OS_WIN
const QString kEditorProgram = QStringLiteral("notepad");
#else
// xdg-open hands the file to the program associated with it and may exit before that one does, so
// its exit code tells whether the hand-over worked.
const QString kEditorProgram = QStringLiteral("xdg-open");
#endif

// Names the same inputs that the event filter in PixelUnderCursor handles; change both together.
constexpr const char* kPickingHint =
    "Clique na cor desejada ou aponte para ela e pressione Enter; Esc cancela";

QColor ToQColor(TColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Alpha is dropped, as the target holds red, green and blue alone.
TColor FromQColor(const QColor& color) {
    return RgbColor(color.red(), color.green(), color.blue());
}

// Blocks until the box is closed. Popping the arrow afterwards brings back whatever cursor was
// below it, such as the wait cursor of SetBusy.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    // A message must not show the busy cursor while it waits for the person.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    QGuiApplication::restoreOverrideCursor();
}

// Starts the program as a child that is not waited for; its end is reported when it comes.
bool StartWatched(QObject* owner, const QString& program, const QStringList& args,
                  std::function<void(bool ok)> finished) {
    // The owner is the parent, so a process still running when the owner is destroyed goes with
    // it.
    auto* process = new QProcess(owner);
    // The owner is also the context of the connection: once it is gone, the callback is no longer
    // called. A crash counts as a failure even if the code is 0.
    QObject::connect(process, &QProcess::finished, owner,
                     [process, finished](int code, QProcess::ExitStatus status) {
                         finished(status == QProcess::NormalExit && code == 0);
                         // Deletion waits for the event loop because the process is still emitting
                         // its own signal here.
                         process->deleteLater();
                     });
    // QProcess emits no finished signal for a program that could not start, so that case is
    // reported here. Other errors are passed over: a crash, for one, also arrives through the
    // finished signal above.
    QObject::connect(process, &QProcess::errorOccurred, owner,
                     [process, finished](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             finished(false);
                             process->deleteLater();
                         }
                     });
    // The child's output goes straight to this program's own output instead of piling up in
    // buffers that nobody reads.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // An argument list, never a command line: a file name is never read by a shell.
    process->start(program, args);
    // Blocks the window for up to five seconds, until the start succeeds or fails; the run itself
    // is not waited for.
    return process->waitForStarted(5000);
}

} // namespace

QString DisplayText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    // The pairs must go first: replacing single CRs before them would turn one CR LF into two line
    // breaks. "a\r\nb\rc" becomes "a\nb\nc".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar(u'\r'), QChar(u'\n'));
    return shown;
}

QtShell::QtShell(QMainWindow& window, DesignForm& form, BrowserView& view, StatusLine& status)
    : window_(window), form_(form), view_(view), status_(&status),
      startProcess_([&window](const QString& program, const QStringList& args,
                              std::function<void(bool)> finished) {
          // The default starter ties each process to the window; SetProcessStarter can put another
          // one in its place.
          return StartWatched(&window, program, args, std::move(finished));
      }) {}

TLayoutSettings QtShell::ReadSettings() {
    return form_.ReadSettings();
}

void QtShell::ShowError(const std::string& text) {
    ShowBox(&window_, QMessageBox::Critical, QStringLiteral("Error"), DisplayText(text));
}

void QtShell::ShowInformation(const std::string& text) {
    ShowBox(&window_, QMessageBox::Information, QStringLiteral("Information"), DisplayText(text));
}

void QtShell::ShowPage(const std::filesystem::path& file) {
    // Only the classic preview page, written as Windows-1252, is shown from here.
    view_.ShowFile(file, BrowserView::PageEncoding::kWindows1252);
}

void QtShell::OpenInEditor(const std::filesystem::path& file) {
    const QString name = QString::fromStdString(file.string());
    // The report can come long after this call returns, when the window may be closed. The guarded
    // pointer turns null then, and the lambda holds its own copy of the path and nothing of this
    // shell.
    QPointer<QMainWindow> window(&window_);
    auto report = [window, file](bool ok) {
        if (!ok && window) {
            ShowBox(window, QMessageBox::Information, QStringLiteral("Information"),
                    DisplayText(EditorFailedMessage(file)));
        }
    };
    if (!startProcess_(kEditorProgram, {name}, report)) {
        report(false);
    }
}

void QtShell::SetPreviewEnabled(bool enabled) {
    // A form without this button is accepted, and the request then does nothing.
    if (QPushButton* preview = form_.Button("PreviewBtn")) {
        preview->setEnabled(enabled);
    }
}

void QtShell::ProcessEvents() {
    // Handlers of pending events run inside this call, so an action that calls it can meet another
    // action unless input was disabled first.
    QCoreApplication::processEvents();
}

std::optional<std::filesystem::path> QtShell::ChoosePicture() {
    OpenPictureDialog dialog(&window_);
    if (!lastPicture_.isEmpty()) {
        dialog.Preselect(lastPicture_);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Remembered on acceptance alone, so a cancelled dialog leaves the earlier picture preselected
    // for the next time.
    lastPicture_ = dialog.selectedFiles().constFirst();
    return std::filesystem::path(lastPicture_.toStdString());
}

// Returns the width to reduce to, or 0 to leave the picture as it is. Cancelling and choosing the
// last entry both give 0.
int QtShell::ChoosePictureWidth(int width, int height) {
    QInputDialog dialog(&window_);
    dialog.setObjectName(QStringLiteral("LarguraDaImagem"));
    dialog.setWindowTitle(QStringLiteral("Imagem grande"));
    dialog.setLabelText(QStringLiteral("A imagem tem %1 x %2 pixels: uma página tão larga fica "
                                       "pesada e passa da tela da maioria dos leitores.\n"
                                       "Reduzir a imagem para que largura? As posições passam a "
                                       "ser contadas na imagem reduzida.")
                            .arg(width)
                            .arg(height));
    QStringList items;
    // The entries follow the order of kWebWidths, with the "keep" entry after them, so that an
    // index in the list is also an index in the widths.
    for (const int web : kWebWidths) {
        items << QStringLiteral("%1 pixels").arg(web);
    }
    items << QStringLiteral("Manter %1 pixels").arg(width);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // Starts on the second entry, which exists as long as kWebWidths holds at least one width.
    dialog.setTextValue(items[1]);
    if (dialog.exec() != QDialog::Accepted) {
        return 0;
    }
    const int chosen = static_cast<int>(items.indexOf(dialog.textValue()));
    // With three widths, for example, entries 0 to 2 map to a width, while index 3 is "keep" and
    // falls through to 0, as does -1 for a text not found.
    return chosen >= 0 && chosen < static_cast<int>(kWebWidths.size())
               ? kWebWidths[static_cast<std::size_t>(chosen)]
               : 0;
}

bool QtShell::ConfirmExportAmongOtherFiles(const std::filesystem::path& folder) {
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Exportar"),
                    QString::fromStdString(ExportAmongOtherFilesQuestion(folder)),
                    QMessageBox::NoButton, &window_);
    box.setObjectName(QStringLiteral("ExportarComOutrosArquivos"));
    QPushButton* exportar = box.addButton(QStringLiteral("Exportar"), QMessageBox::AcceptRole);
    exportar->setObjectName(QStringLiteral("Exportar"));
    // Nothing is written unless the person chooses to.
    QPushButton* cancelar = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("Cancelar"));
    box.setDefaultButton(cancelar);
    // Closing the box or pressing Escape counts as Cancelar, and so does Enter while the default
    // button has the focus.
    box.setEscapeButton(cancelar);
    box.exec();
    QGuiApplication::restoreOverrideCursor();
    return box.clickedButton() == exportar;
}

std::optional<TColor> QtShell::ChooseColor(TColor initial, const std::string& element) {
    const QString title = element.empty() ? QStringLiteral("Cor") : QString::fromStdString(element);
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), &window_, title);
    // Qt's dialog returns an invalid colour when it is cancelled.
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return FromQColor(chosen);
}

QFont TitleDialogFont(const FontChoice& choice) {
    QFont font(QString::fromStdString(choice.faceName));
    // A size of zero or less means none was set; a font needs a positive one, so 28 points stands
    // in.
    font.setPointSize(choice.pointSize > 0 ? choice.pointSize : 28);
    const QString style = QString::fromStdString(choice.style);
    const QString word = style.toLower();
    if (word == QLatin1String("bold") || word == QLatin1String("bold-italic")) {
        font.setWeight(QFont::Bold);
    }
    if (word == QLatin1String("italic") || word == QLatin1String("bold-italic")) {
        font.setItalic(true);
    }
    // Reached with a normal, upright font when neither word above matched. "Bold" stops here
    // because the weight has changed, "Regular" is excluded by name, and a style such as
    // "Condensed" goes on to be set by name.
    if (!style.isEmpty() && word != QLatin1String("regular") && font.weight() == QFont::Normal &&
        !font.italic()) {
        // A style name of the family: Qt's font database names the faces as fontconfig does.
        font.setStyleName(style);
    }
    font.setUnderline(choice.underline);
    font.setStrikeOut(choice.strikeOut);
    return font;
}

void TakeTitleFontStyle(const QFont& font, FontChoice& choice) {
    // Weight and slant are read from the font itself, and DemiBold or heavier counts as bold.
    const bool bold = font.weight() >= QFont::DemiBold;
    const bool italic = font.style() != QFont::StyleNormal;
    // Compared as the stamp compares style names.
    const std::string key = FaceStyleKey(font.styleName().toStdString());
    // Names like "book" or "roman" stand for the regular face only when weight and slant agree;
    // otherwise the name is kept as it is.
    const bool plain = !bold && !italic;
    if (key.empty() || key == "bold" || key == "italic" || key == "oblique" ||
        key == "bolditalic" || key == "boldoblique" ||
        (plain && (key == "regular" || key == "normal" || key == "book" || key == "roman"))) {
        // The family's regular, bold and italic faces, whatever it calls them: the words the
        // stamp takes for them.
        choice.style = bold && italic ? "bold-italic" : bold ? "bold" : italic ? "italic" : "";
    } else {
        choice.style = font.styleName().toStdString(); // fontconfig's name of the face
    }
    choice.underline = font.underline();
    choice.strikeOut = font.strikeOut();
}

std::optional<FontChoice> QtShell::ChooseFont(const FontChoice& initial) {
    const QFont start = TitleDialogFont(initial);
    bool confirmed = false;
    const QFont font =
        QFontDialog::getFont(&confirmed, start, &window_, QStringLiteral("Fonte do Título"));
    if (!confirmed) {
        return std::nullopt;
    }
    // Starts from a fresh choice, so each field that the caller should get back has to be filled
    // in below.
    FontChoice choice;
    choice.faceName = font.family().toStdString();
    // A font sized in pixels reports a point size of -1. Its size is converted at 96 pixels and 72
    // points to the inch: 28 pixels become 21 points.
    choice.pointSize = font.pointSize() > 0
                           ? font.pointSize()
                           : static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
    TakeTitleFontStyle(font, choice);
    // Qt's font dialog has no colour; the title's colour is asked right after it, starting
    // on the colour the title has now. Cancelling it keeps that colour and the new font.
    const QColor color =
        QColorDialog::getColor(ToQColor(initial.color), &window_, QStringLiteral("Cor do Título"));
    choice.color = color.isValid() ? FromQColor(color) : initial.color;
    return choice;
}

TColor QtShell::DesktopColor(int x, int y) {
    const QPoint point(x, y);
    // No screen is found for a point outside all of them, for instance in the gap between monitors
    // of unequal height.
    QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        return kInvalidColor;
    }
    // The grab counts from the screen's own corner. On a second screen that starts at x = 1920,
    // the desktop's x = 2000 is 80.
    const QPoint local = point - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    // The platform may refuse to let a program read the screen, which gives an empty image.
    if (pixel.isNull() || pixel.width() < 1 || pixel.height() < 1) {
        return kInvalidColor;
    }
    return FromQColor(pixel.pixelColor(0, 0));
}

std::optional<TColor> QtShell::PixelUnderCursor() {
    // Once the notice is closed the person points: a click in the view takes that pixel of
    // the preview as the view shows it, Enter the screen's pixel under the cursor, Escape
    // gives up. The events are taken before anything else sees them, so the click reaches
    // neither the page nor a block's drag.
    class Pick : public QObject {
    public:
        explicit Pick(BrowserView& view) : view_(view) {}
        // Stays empty until something is picked. Holding kInvalidColor is different from being
        // empty: the person did pick, but the pixel could not be read.
        std::optional<TColor> color;
        QEventLoop loop;

        // Returning true swallows the event. Installed on the application, the filter sees events
        // before the objects they are meant for.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease ||
                event->type() == QEvent::MouseButtonDblClick) {
                // The press was the pick: its release must reach nothing either.
                return qobject_cast<QWidget*>(watched) != nullptr;
            }
            if (event->type() == QEvent::MouseButtonPress) {
                auto* widget = qobject_cast<QWidget*>(watched);
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // Qt hands a press to the native window object before the widget in it. Letting
                // that first one pass makes Qt deliver it to the widget, where it is judged below.
                if (widget == nullptr) {
                    return false;
                }
                // Other buttons pick nothing, but are swallowed so that they open no menu while
                // picking goes on.
                if (mouse->button() != Qt::LeftButton) {
                    return true;
                }
                const QPoint global = mouse->globalPosition().toPoint();
                // The press may land on a child of the view, so the position goes through global
                // coordinates to the view's own. Grabbing the view renders the widget itself
                // rather than reading the screen.
                if (widget == &view_ || view_.isAncestorOf(widget)) {
                    const QPoint at = view_.mapFromGlobal(global);
                    const QImage pixel = view_.grab(QRect(at, QSize(1, 1))).toImage();
                    color = pixel.isNull() ? kInvalidColor : FromQColor(pixel.pixelColor(0, 0));
                } else {
                    // Anywhere else the colour is the screen's, as Enter takes it.
                    color = DesktopColor(global.x(), global.y());
                }
                loop.quit();
                return true;
            }
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    const QPoint at = QCursor::pos();
                    color = DesktopColor(at.x(), at.y());
                    loop.quit();
                    return true;
                }
                if (key == Qt::Key_Escape) {
                    // An empty result tells the caller that the person gave up.
                    color.reset();
                    loop.quit();
                    return true;
                }
            }
            return false;
        }

    private:
        BrowserView& view_;
    };

    // Let the closed message box's place repaint before any pixel is read.
    QCoreApplication::processEvents();
    Pick pick(view_);
    // If the view is destroyed while the person is still choosing, the loop ends with no colour
    // picked.
    QObject::connect(&view_, &QObject::destroyed, &pick.loop, &QEventLoop::quit);
    qApp->installEventFilter(&pick);
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    // The hint replaces the current status text, so that text is kept and put back after the pick.
    const QString said = status_->Text();
    status_->Show(QString::fromUtf8(kPickingHint));
    // Waits here while the window goes on handling events; the filter ends the loop.
    pick.loop.exec();
    status_->Show(said);
    QGuiApplication::restoreOverrideCursor();
    qApp->removeEventFilter(&pick);
    return pick.color;
}

void QtShell::SetBusy(bool busy) {
    if (busy) {
        // Calls may nest, and the outermost pair alone touches the cursor: true, true, false,
        // false takes the depth through 1, 2, 1, 0, setting the cursor at the first and restoring
        // it at the last.
        if (busyDepth_++ == 0) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        // An unmatched false at depth 0 does not get here, so it cannot pop a cursor pushed by
        // someone else.
        QGuiApplication::restoreOverrideCursor();
    }
}

void QtShell::SetInputEnabled(bool enabled) {
    // The pages and the menu go grey while an action runs; the view keeps painting.
    form_.setEnabled(enabled);
    if (QMenuBar* menu = window_.menuBar()) {
        // Switches the top-level menus as a whole, leaving the state of the entries inside them
        // alone.
        for (QAction* action : menu->actions()) {
            action->setEnabled(enabled);
        }
    }
}

void QtShell::ShowStatus(const std::string& text) {
    status_->Show(QString::fromStdString(text));
}

void QtShell::ShowExported(const std::string& text, const std::filesystem::path& shown) {
    const QString file = QString::fromStdString(shown.string());
    // A theme's zip is for uploading, not for the browser: its folder is what helps.
    if (shown.extension() == ".zip") {
        status_->ShowWithFolder(QString::fromStdString(text), file);
    } else {
        status_->ShowWithOpen(QString::fromStdString(text), file);
    }
}

void QtShell::ClearStatus() {
    status_->Clear();
}

} // namespace pagimar
