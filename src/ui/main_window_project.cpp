// The window's "Arquivo" project items and "Editar": design files, recovery, undo and redo.
#include "common/errors.h"
#include "common/messages.h"
#include "ui/design_document.h"
#include "ui/design_form.h"
#include "ui/folder_lock.h"
#include "ui/form_table.h"
#include "ui/main_window.h"
#include "ui/picture_chooser.h"
#include "ui/status_line.h"
#include "ui/undo_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QUndoStack>

namespace pagimar {

namespace {

// Both file dialogs share this filter. It only narrows what they list, so SalvarProjetoComoClick
// adds the extension itself.
const QString kDesignFilter = QStringLiteral("Projetos do Pagimar (*.pagimar)");

} // namespace

// The form's settings are pushed into the program on each call, so the result matches the controls
// even if no valueChanged came first. The method is const for the window, yet it does change the
// program's state.
Design TZuzodored::CurrentDesign() const {
    // The program holds the design; the controls hold the settings being typed.
    program_->SetSettings(form_->ReadSettings());
    return program_->CurrentDesign();
}

void TZuzodored::ApplyDesign(const Design& design) {
    // The controls show the design's settings before the program takes it, so that a picture
    // it loads is previewed with them.
    form_->WriteSettings(design.settings);
    // This must come before the folder step below, which reads OutputFolder() from the design the
    // program has just taken.
    program_->ApplyDesign(design);
    // A design without a picture lets go of the folder the last one was in.
    folderLocks_->KeepOnly(program_->OutputFolder());
    // The text font belongs to the style and not to the settings, so WriteSettings above does not
    // carry it and its control is set separately.
    form_->ShowTextFont(design.style.TextFont);
    ShowColorSwatches();
    // The view follows whatever the design now is, a design without a picture included.
    livePreview_->Changed();
}

// Creates document_, so it has to run before BuildEditMenu, which takes the undo stack from it.
void TZuzodored::BuildProjectMenu(QMenu* arquivo) {
    // The document reaches the window only through these two callbacks: one reads the design
    // shown, the other puts one back. The window is its parent and deletes it.
    document_ = new DesignDocument([this] { return CurrentDesign(); },
                                   [this](const Design& design) { ApplyDesign(design); }, this);
    // The slot uses recentMenu_ and recoverAction_, which are still null here; nothing may emit
    // stateChanged until both are set further down.
    connect(document_, &DesignDocument::stateChanged, this, &TZuzodored::UpdateProjectState);
    // The program holds the design: every change of a control reaches it first.
    connect(form_, &DesignForm::valueChanged, this,
            [this] { program_->SetSettings(form_->ReadSettings()); });
    // Qt runs the slots of one signal in the order they were connected, so this connection must
    // stay after the one that hands the settings to the program.
    connect(form_, &DesignForm::valueChanged, document_,
            [this](const QString& field) { document_->Changed(field); });
    // The text font is a style value: the program takes it, then it is one undo step.
    connect(form_, &DesignForm::textFontChosen, this, [this](const std::string& name) {
        TStyleState style = program_->Style();
        // Choosing the font already in use must not leave an undo step or mark a change.
        if (style.TextFont == name) {
            return;
        }
        style.TextFont = name;
        program_->SetStyle(style);
        // The first call closes any edit still open, so the font does not join it; the one after
        // Changed closes the font's own step, so that later typing starts a new one.
        document_->FinishEditing();
        document_->Changed(QStringLiteral("FonteTexto"));
        document_->FinishEditing();
        livePreview_->Changed();
    });
    // Moving the focus ends the edit in progress, so typing in two fields does not run together.
    // With document_ as the context, the connection ends when the document is destroyed, though
    // qApp lives longer.
    connect(qApp, &QApplication::focusChanged, document_, [this] { document_->FinishEditing(); });
    document_->SetCaptionOf([](const QString& field) {
        return QString::fromUtf8(ControlCaption(field.toStdString()));
    });

    // Returns the action so that the caller can add a shortcut or keep the pointer.
    auto add = [&](const char* name, const QString& caption, auto slot) {
        QAction* action = arquivo->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("Novo", QStringLiteral("Novo"), [this] {
        NovoClick();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    add("AbrirProjeto", QStringLiteral("Abrir projeto..."), [this] {
        AbrirProjetoClick();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    add("SalvarProjeto", QStringLiteral("Salvar projeto"), [this] {
        SalvarProjetoClick();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    add("SalvarProjetoComo", QStringLiteral("Salvar projeto como..."),
        [this] { SalvarProjetoComoClick(); });
    recentMenu_ = arquivo->addMenu(QStringLiteral("Projetos recentes"));
    recentMenu_->setObjectName(QStringLiteral("ProjetosRecentes"));
    recoverAction_ = add("Recuperar", QStringLiteral("Recuperar o projeto não salvo"),
                         [this] { RecuperarClick(); });
    // Sets the title, the recent list and the recovery item once for the start, without waiting
    // for a first stateChanged.
    UpdateProjectState();
}

// The undo stack's own actions follow it: they enable themselves when there is a step to take and
// append that step's text to the prefix given here.
void TZuzodored::BuildEditMenu() {
    QMenu* editar = menuBar()->addMenu(QStringLiteral("Editar"));
    editar->setObjectName(QStringLiteral("Editar"));
    // The items name the step by the control's label: "Desfazer Título da Página".
    QAction* undo = document_->UndoStack()->createUndoAction(this, QStringLiteral("Desfazer"));
    undo->setObjectName(QStringLiteral("Desfazer"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = document_->UndoStack()->createRedoAction(this, QStringLiteral("Refazer"));
    redo->setObjectName(QStringLiteral("Refazer"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    editar->addAction(undo);
    editar->addAction(redo);
    // The test passes a widget's object name to the document, so renaming a control's object
    // changes what TypingIn is asked.
    new UndoShortcuts(this, undo, redo, [this](const QWidget* field) {
        return document_->TypingIn(field->objectName());
    });
}

// Rebuilds everything from the document's present state, so it can run after any change and any
// number of times.
void TZuzodored::UpdateProjectState() {
    setWindowTitle(document_->Caption());
    recentMenu_->clear();
    const QStringList recent = document_->RecentFiles();
    for (const QString& file : recent) {
        QAction* item = recentMenu_->addAction(QFileInfo(file).fileName());
        item->setToolTip(file);
        // The path is captured by value because the lambda runs long after the loop's variable is
        // gone.
        connect(item, &QAction::triggered, this, [this, file] {
            // Busy is tested first, so the person is not asked about saving when the open could
            // not go ahead anyway.
            if (!program_->Busy() && MaybeKeepChanges()) {
                OpenDesign(std::filesystem::path(file.toStdString()));
            }
        });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
    recoverAction_->setEnabled(document_->HasRecovery());
}

// True means the caller may replace or close the design. Callers must stop on false.
bool TZuzodored::MaybeKeepChanges() {
    if (!document_->Modified()) {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Pagimar"),
                    QStringLiteral("Salvar as alterações em %1?").arg(document_->DisplayName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("SalvarAlteracoes"));
    // Qt's own Portuguese texts are installed at start; these hold without them too.
    box.button(QMessageBox::Save)->setText(QStringLiteral("Salvar"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Descartar"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    box.setDefaultButton(QMessageBox::Save);
    // Escape and the box's close button count as Cancel and so end in the default case, which
    // keeps the design.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        // The save's own result is passed on: a cancelled file dialog or a failed write gives
        // false, and the caller stops with the changes still there.
        return SalvarProjetoClick();
    case QMessageBox::Discard:
        document_->DiscardChanges();
        return true;
    default:
        return false;
    }
}

void TZuzodored::NovoClick() {
    if (program_->Busy() || !MaybeKeepChanges()) {
        return;
    }
    document_->New(Design{});
}

// Does not ask about unsaved changes; the menu paths call MaybeKeepChanges before they come here.
bool TZuzodored::OpenDesign(const std::filesystem::path& file) {
    try {
        // Warnings do not stop the opening: each goes to the status line and the result is still
        // true. Only an exception counts as a refusal.
        for (const std::string& warning : document_->Open(file)) {
            statusLine_->Show(QString::fromStdString(warning));
        }
        return true;
    } catch (...) {
        shell_->ShowError(MessageForException(std::current_exception()));
        return false;
    }
}

void TZuzodored::OpenFromCommandLine(const QStringList& arguments) {
    // With the arguments {"pagimar", "casa.pagimar"} the size is 2 and index 1 is opened; further
    // arguments are ignored.
    if (arguments.size() > 1) {
        OpenDesign(std::filesystem::path(arguments.at(1).toStdString()));
    }
}

void TZuzodored::AbrirProjetoClick() {
    if (program_->Busy() || !MaybeKeepChanges()) {
        return;
    }
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Abrir projeto"), QString(),
                                     kDesignFilter, nullptr, QFileDialog::DontUseNativeDialog);
    if (!file.isEmpty()) {
        OpenDesign(std::filesystem::path(file.toStdString()));
    }
}

bool TZuzodored::SalvarProjetoClick() {
    // A design that has never been saved has no file yet, so saving it turns into "Salvar projeto
    // como...".
    if (document_->File().empty()) {
        return SalvarProjetoComoClick();
    }
    try {
        document_->Save(document_->File());
        return true;
    } catch (...) {
        shell_->ShowError(MessageForException(std::current_exception()));
        return false;
    }
}

bool TZuzodored::SalvarProjetoComoClick() {
    QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Salvar projeto como"),
                                     QString::fromStdString(document_->File().string()),
                                     kDesignFilter, nullptr, QFileDialog::DontUseNativeDialog);
    // An empty name means the dialog was cancelled. Returning false also stops a close or an open
    // that was waiting for this save.
    if (file.isEmpty()) {
        return false;
    }
    // "casa" becomes "casa.pagimar", while "casa.pagimar" stays as it is.
    if (!file.endsWith(QStringLiteral(".pagimar"))) {
        file += QStringLiteral(".pagimar");
    }
    try {
        document_->Save(std::filesystem::path(file.toStdString()));
        return true;
    } catch (...) {
        shell_->ShowError(MessageForException(std::current_exception()));
        return false;
    }
}

void TZuzodored::RecuperarClick() {
    // The status bar's button also leads here and is not disabled along with the menu item, so
    // HasRecovery is tested again.
    if (!document_->HasRecovery() || program_->Busy() || !MaybeKeepChanges()) {
        return;
    }
    try {
        document_->Recover();
        // Reached only when Recover did not throw; after a failure the offer stays as it was.
        ShowRecoveryOffer();
    } catch (...) {
        shell_->ShowError(MessageForException(std::current_exception()));
    }
}

void TZuzodored::DescartarRecuperacaoClick() {
    const OrphanCopy* orphan = document_->OfferedOrphan();
    if (orphan == nullptr) {
        return;
    }
    const QString when = QLocale(QLocale::Portuguese, QLocale::Brazil)
                             .toString(QDateTime::fromMSecsSinceEpoch(orphan->modifiedMs),
                                       QStringLiteral("dd/MM/yyyy HH:mm"));
    // completeBaseName drops the folder and the last suffix only: "/a/casa.v2.pagimar" gives
    // "casa.v2".
    const QString name =
        orphan->origin.empty()
            ? QStringLiteral("Sem título")
            : QFileInfo(QString::fromStdString(orphan->origin.string())).completeBaseName();
    // The three texts go in with a single arg call, so a title that itself contains "%3" is not
    // taken for a placeholder.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Pagimar"),
                    QStringLiteral("Descartar o projeto não salvo %1, título \"%2\", de %3?\n"
                                   "Essas alterações serão perdidas.")
                        .arg(name, orphan->title, when),
                    QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("DescartarRecuperacao"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Descartar"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    // Enter alone must not throw work away, so Cancel is the default.
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Discard) {
        return;
    }
    document_->DeclineRecovery();
    // Asks the document again what it offers now, and updates or removes the status bar's offer to
    // match.
    ShowRecoveryOffer();
}

void TZuzodored::OfferRecovery() {
    // The claim comes first because ShowRecoveryOffer shows whatever OfferedOrphan then returns.
    document_->ClaimOrphans();
    ShowRecoveryOffer();
}

// Brings the status bar in line with the offered copy: it creates, reuses or removes one widget,
// found by its object name, so repeated calls do not stack up offers.
void TZuzodored::ShowRecoveryOffer() {
    // The start itself shows the defaults; the unsaved design waits to be asked for.
    QWidget* offer = statusBar()->findChild<QWidget*>(QStringLiteral("OfertaRecuperacao"));
    const OrphanCopy* orphan = document_->OfferedOrphan();
    if (orphan == nullptr) {
        if (offer != nullptr) {
            // removeWidget only hides the widget and does not delete it. The deletion is deferred
            // because this can run inside the click of one of the offer's own buttons, which must
            // outlive its signal.
            statusBar()->removeWidget(offer);
            offer->deleteLater();
        }
        return;
    }
    if (offer == nullptr) {
        offer = new QWidget(statusBar());
        offer->setObjectName(QStringLiteral("OfertaRecuperacao"));
        auto* row = new QHBoxLayout(offer);
        row->setContentsMargins(0, 0, 0, 0);
        auto* take = new QPushButton(QStringLiteral("Recuperar o projeto não salvo"), offer);
        take->setObjectName(QStringLiteral("OfertaRecuperar"));
        connect(take, &QPushButton::clicked, this, &TZuzodored::RecuperarClick);
        auto* decline = new QPushButton(QStringLiteral("Descartar..."), offer);
        decline->setObjectName(QStringLiteral("OfertaDescartar"));
        connect(decline, &QPushButton::clicked, this, &TZuzodored::DescartarRecuperacaoClick);
        row->addWidget(take);
        row->addWidget(decline);
        statusBar()->addWidget(offer);
    }
    const QString title = orphan->title.isEmpty() ? QStringLiteral("sem título") : orphan->title;
    offer->setToolTip(QStringLiteral("Trabalho não salvo: \"%1\"").arg(title));
    offer->show();
}

void TZuzodored::closeEvent(QCloseEvent* event) {
    // A picture choice still working is given up: the design keeps the picture it had.
    if (pictureChooser_ != nullptr && pictureChooser_->Choosing()) {
        pictureChooser_->Cancel();
    }
    if (program_->Busy() || !MaybeKeepChanges()) {
        // Ignoring the event keeps the window open, both while the program is working and when the
        // person cancels the question.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace pagimar
