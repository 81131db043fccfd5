// The window's "Arquivo" project items and "Editar": design files, recovery, undo and redo.
#include "ui/main_window.h"

#include "common/errors.h"
#include "common/messages.h"
#include "ui/design_document.h"
#include "ui/design_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QUndoStack>

namespace pagimar {

namespace {

const QString kDesignFilter = QStringLiteral("Projetos do Pagimar (*.pagimar)");

} // namespace

Design TZuzodored::CurrentDesign() const {
    return Design{form_->ReadSettings(), program_->style, program_->PictureFile()};
}

void TZuzodored::ApplyDesign(const Design& design) {
    form_->WriteSettings(design.settings);
    program_->style = design.style;
    // The dialogs open on the design's own choices.
    program_->fontDialogFont = FontChoice{design.style.TitleFontName,
                                          design.style.TitleFontSize > 0
                                              ? design.style.TitleFontSize
                                              : program_->fontDialogFont.pointSize,
                                          design.style.TitleColor};
    if (design.picture == program_->PictureFile()) {
        return;
    }
    if (design.picture.empty()) {
        program_->ClearPicture();
        return;
    }
    if (!PictureExists(design)) {
        // The settings still load; the person can choose the picture again.
        program_->ClearPicture();
        shell_->ShowWarning(DesignPictureMissingMessage(design.picture));
        return;
    }
    (void)program_->LoadPictureFile(design.picture);
}

void TZuzodored::BuildProjectMenu(QMenu* arquivo) {
    document_ = new DesignDocument([this] { return CurrentDesign(); },
                                   [this](const Design& design) { ApplyDesign(design); }, this);
    connect(document_, &DesignDocument::stateChanged, this, &TZuzodored::UpdateProjectState);
    connect(form_, &DesignForm::valueChanged, document_,
            [this](const QString& field) { document_->Changed(field); });
    connect(qApp, &QApplication::focusChanged, document_, [this] { document_->FinishEditing(); });

    auto add = [&](const char* name, const QString& caption, auto slot) {
        QAction* action = arquivo->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("Novo", QStringLiteral("Novo"), [this] { NovoClick(); });
    add("AbrirProjeto", QStringLiteral("Abrir projeto..."), [this] { AbrirProjetoClick(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    add("SalvarProjeto", QStringLiteral("Salvar projeto"), [this] { SalvarProjetoClick(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    add("SalvarProjetoComo", QStringLiteral("Salvar projeto como..."),
        [this] { SalvarProjetoComoClick(); });
    recentMenu_ = arquivo->addMenu(QStringLiteral("Projetos recentes"));
    recentMenu_->setObjectName(QStringLiteral("ProjetosRecentes"));
    recoverAction_ = add("Recuperar", QStringLiteral("Recuperar o projeto não salvo"),
                         [this] { RecuperarClick(); });
    UpdateProjectState();
}

void TZuzodored::BuildEditMenu() {
    QMenu* editar = menuBar()->addMenu(QStringLiteral("Editar"));
    editar->setObjectName(QStringLiteral("Editar"));
    QAction* undo = document_->UndoStack()->createUndoAction(this, QStringLiteral("Desfazer"));
    undo->setObjectName(QStringLiteral("Desfazer"));
    undo->setText(QStringLiteral("Desfazer"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = document_->UndoStack()->createRedoAction(this, QStringLiteral("Refazer"));
    redo->setObjectName(QStringLiteral("Refazer"));
    redo->setText(QStringLiteral("Refazer"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                        QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The stack would name each step in the item; the items keep their plain captions.
    connect(document_->UndoStack(), &QUndoStack::indexChanged, this, [undo, redo] {
        undo->setText(QStringLiteral("Desfazer"));
        redo->setText(QStringLiteral("Refazer"));
    });
    editar->addAction(undo);
    editar->addAction(redo);
}

void TZuzodored::UpdateProjectState() {
    setWindowTitle(document_->Caption());
    recentMenu_->clear();
    const QStringList recent = document_->RecentFiles();
    for (const QString& file : recent) {
        QAction* item = recentMenu_->addAction(QFileInfo(file).fileName());
        item->setToolTip(file);
        connect(item, &QAction::triggered, this,
                [this, file] { OpenDesign(std::filesystem::path(file.toStdString())); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
    recoverAction_->setEnabled(document_->HasRecovery() && !document_->Modified());
}

void TZuzodored::NovoClick() {
    if (program_->Busy()) {
        return;
    }
    document_->New(Design{});
}

bool TZuzodored::OpenDesign(const std::filesystem::path& file) {
    try {
        for (const std::string& warning : document_->Open(file)) {
            statusBar()->showMessage(QString::fromStdString(warning));
        }
        return true;
    } catch (...) {
        shell_->ShowError(MessageForException(std::current_exception()));
        return false;
    }
}

void TZuzodored::OpenFromCommandLine(const QStringList& arguments) {
    if (arguments.size() > 1) {
        OpenDesign(std::filesystem::path(arguments.at(1).toStdString()));
    }
}

void TZuzodored::AbrirProjetoClick() {
    if (program_->Busy()) {
        return;
    }
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Abrir projeto"), QString(), kDesignFilter, nullptr,
        QFileDialog::DontUseNativeDialog);
    if (!file.isEmpty()) {
        OpenDesign(std::filesystem::path(file.toStdString()));
    }
}

bool TZuzodored::SalvarProjetoClick() {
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
    QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Salvar projeto como"),
        QString::fromStdString(document_->File().string()), kDesignFilter, nullptr,
        QFileDialog::DontUseNativeDialog);
    if (file.isEmpty()) {
        return false;
    }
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
    try {
        document_->Recover();
        statusBar()->clearMessage();
        if (QWidget* offer = statusBar()->findChild<QWidget*>(QStringLiteral("OfertaRecuperar"))) {
            offer->deleteLater();
        }
    } catch (...) {
        shell_->ShowError(MessageForException(std::current_exception()));
    }
}

void TZuzodored::OfferRecovery() {
    if (!document_->HasRecovery()) {
        return;
    }
    // The start itself shows the defaults; the unsaved design waits to be asked for.
    auto* offer = new QPushButton(QStringLiteral("Recuperar o projeto não salvo"), statusBar());
    offer->setObjectName(QStringLiteral("OfertaRecuperar"));
    offer->setFlat(true);
    connect(offer, &QPushButton::clicked, this, &TZuzodored::RecuperarClick);
    statusBar()->addWidget(offer);
}

void TZuzodored::closeEvent(QCloseEvent* event) {
    // Closing stays immediate; unsaved changes wait in the recovery copy.
    document_->WriteRecoveryNow();
    QMainWindow::closeEvent(event);
}

} // namespace pagimar
