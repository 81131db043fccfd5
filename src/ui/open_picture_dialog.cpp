#include "ui/open_picture_dialog.h"

#include "picture/codec/picture_formats.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <string_view>

namespace pagimar {

namespace {
constexpr int kPreviewSide = 180;

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

QString FirstPictureFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) {
        return pictures;
    }
    return QDir::homePath();
}

QStringList PictureNameFilters() {
    QStringList names;
    QStringList everyPattern;
    QStringList perFormat;
    for (const PictureFormat& format : PictureFormats()) {
        QStringList patterns;
        for (std::string_view extension : format.extensions) {
            patterns << QStringLiteral("*.") + FromView(extension);
        }
        names << FromView(format.name);
        everyPattern << patterns;
        perFormat << QStringLiteral("Imagens %1 (%2)")
                         .arg(FromView(format.name), patterns.join(QLatin1Char(' ')));
    }
    // "JPEG, PNG, GIF e WebP": commas, and "e" before the last name.
    QString joined = names.value(names.size() - 1);
    if (names.size() > 1) {
        joined = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
                 joined;
    }
    QStringList filters;
    filters << QStringLiteral("Imagens %1 (%2)").arg(joined, everyPattern.join(QLatin1Char(' ')));
    filters << perFormat;
    filters << QStringLiteral("Todos os arquivos (*)");
    return filters;
}

OpenPictureDialog::OpenPictureDialog(QWidget* parent)
    : QFileDialog(parent), preview_(new QLabel(this)), caption_(new QLabel(this)) {
    // Qt's own dialog, so that the preview pane can sit inside it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(QStringLiteral("Abrir imagem do layout"));
    setNameFilters(PictureNameFilters());
    // A first choice starts among the person's pictures; Preselect moves on to the last one.
    setDirectory(FirstPictureFolder());

    preview_->setFixedSize(kPreviewSide, kPreviewSide);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::StyledPanel);
    caption_->setAlignment(Qt::AlignCenter);

    auto* pane = new QWidget(this);
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(preview_);
    paneLayout->addWidget(caption_);
    paneLayout->addStretch();
    // Qt's dialog lays itself out in a grid; the pane takes a new column to the right.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->addWidget(pane, 1, grid->columnCount(), grid->rowCount() - 1, 1);
    }
    connect(this, &QFileDialog::currentChanged, this, &OpenPictureDialog::ShowPreview);
    // A name typed into the file name field (or set by selectFile) does not change the
    // list's current item, so the pane follows the field as well.
    if (auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        connect(nameField, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!text.isEmpty()) {
                ShowPreview(QDir(directory()).absoluteFilePath(text));
            }
        });
    }
    ShowPreview(QString());
}

void OpenPictureDialog::Preselect(const QString& file) {
    selectFile(file);
    ShowPreview(file);
}

QString OpenPictureDialog::PreviewCaption() const {
    return caption_->text();
}

void OpenPictureDialog::ShowPreview(const QString& file) {
    previewSize_ = QSize();
    preview_->clear();
    caption_->clear();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        preview_->setText(QStringLiteral("(nenhuma imagem)"));
        return;
    }
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // The size as stored; the thumbnail is scaled in it and turned after.
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        preview_->setText(QStringLiteral("(não é uma imagem)"));
        return;
    }
    // The program uses a photo turned upright by its Exif orientation, as the reader does.
    const QSize size = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)
                           ? stored.transposed()
                           : stored;
    reader.setScaledSize(stored.scaled(kPreviewSide - 4, kPreviewSide - 4, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) {
        preview_->setText(QStringLiteral("(não é uma imagem)"));
        return;
    }
    previewSize_ = size;
    preview_->setPixmap(QPixmap::fromImage(image));
    caption_->setText(QStringLiteral("%1 x %2 px").arg(size.width()).arg(size.height()));
}

} // namespace pagimar
