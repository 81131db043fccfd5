/*
 * Shows one text at a time with at most one of three buttons beside it. Show sets the base state:
 * it stores the text, forgets the file and hides the buttons; the other variants call it first and
 * then add their own file or button. Elide derives the label from text_, so it runs again whenever
 * the text, the buttons or the width change. The two opening buttons go through open_, and a
 * failure falls back from browser to folder to plain text.
 */
#include "ui/status_line.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace pagimar {

StatusLine::StatusLine(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), openButton_(new QPushButton(this)),
      folderButton_(new QPushButton(this)), cancelButton_(new QPushButton(this)),
      open_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("StatusLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_->setObjectName(QStringLiteral("StatusText"));
    // The label may shrink below its text: the text is shortened to fit instead.
    label_->setMinimumWidth(1);
    // Ignored keeps the label's size hint out of the layout, so a long text cannot widen the
    // window.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    openButton_->setObjectName(QStringLiteral("AbrirNoNavegador"));
    openButton_->setText(QStringLiteral("Abrir no navegador"));
    // Hidden explicitly, or the button would appear together with the line when its parent is
    // shown.
    openButton_->hide();
    connect(openButton_, &QPushButton::clicked, this, &StatusLine::OpenInBrowser);
    folderButton_->setObjectName(QStringLiteral("MostrarNaPasta"));
    folderButton_->setText(QStringLiteral("Mostrar na pasta"));
    folderButton_->hide();
    connect(folderButton_, &QPushButton::clicked, this, &StatusLine::OpenFolder);
    cancelButton_->setObjectName(QStringLiteral("CancelarTrabalho"));
    cancelButton_->setText(QStringLiteral("Cancelar"));
    cancelButton_->hide();
    connect(cancelButton_, &QPushButton::clicked, this, &StatusLine::cancelRequested);
    row->addWidget(label_, 1);
    row->addWidget(openButton_);
    row->addWidget(folderButton_);
    row->addWidget(cancelButton_);
}

void StatusLine::Show(const QString& text) {
    text_ = text;
    file_.clear();
    openButton_->hide();
    folderButton_->hide();
    cancelButton_->hide();
    Elide();
}

void StatusLine::ShowWithOpen(const QString& text, const QString& file) {
    Show(text);
    file_ = file;
    openButton_->show();
    // Show shortened the text for a line without buttons; the button now takes part of that room.
    Elide();
}

void StatusLine::ShowWorking(const QString& text) {
    Show(text);
    cancelButton_->show();
    Elide();
}

void StatusLine::ShowWithFolder(const QString& text, const QString& file) {
    Show(text);
    file_ = file;
    folderButton_->show();
    Elide();
}

void StatusLine::OpenInBrowser() {
    // A copy, because ShowWithFolder takes a reference and Show clears file_ before the path is
    // stored again.
    const QString file = file_;
    if (!file.isEmpty() && !open_(QUrl::fromLocalFile(file))) {
        // The folder is the next best thing: the person opens the file from there.
        ShowWithFolder(QStringLiteral("Não foi possível abrir %1 no navegador.")
                           .arg(QDir::toNativeSeparators(file)),
                       file);
    }
}

void StatusLine::OpenFolder() {
    const QString folder = QFileInfo(file_).absolutePath();
    if (!file_.isEmpty() && !open_(QUrl::fromLocalFile(folder))) {
        Show(QStringLiteral("Não foi possível abrir a pasta %1.")
                 .arg(QDir::toNativeSeparators(folder)));
    }
}

void StatusLine::Clear() {
    Show(QString());
}

QString StatusLine::ShownText() const {
    return label_->text();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Elide();
}

void StatusLine::Elide() {
    // The room is the line's own width less the button's, known before the layout has run.
    int room = width();
    for (const QPushButton* button : {openButton_, folderButton_, cancelButton_}) {
        // isHidden and not isVisible: before the window is shown no button is visible, yet one
        // already offered must count.
        if (!button->isHidden()) {
            room -= button->sizeHint().width() + layout()->spacing();
        }
    }
    // A line narrower than its button would give a negative room.
    room = std::max(room, 1);
    label_->setText(label_->fontMetrics().elidedText(text_, Qt::ElideMiddle, room));
    label_->setToolTip(label_->text() == text_ ? QString() : text_);
}

} // namespace pagimar
