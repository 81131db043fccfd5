#pragma once

#include <QFileDialog>

class QLabel;

namespace pagimar {

// The dialog's file type filters, built from the picture format table: first every format's
// extensions together, then one filter per format in the table's order, then every file.
[[nodiscard]] QStringList PictureNameFilters();

// Where the first open-picture dialog of a session starts: the person's pictures folder, or
// the home folder when there is none.
[[nodiscard]] QString FirstPictureFolder();

// The open-picture dialog: only an existing file in an existing folder can be confirmed,
// and a pane beside the file list shows the selected picture.
class OpenPictureDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit OpenPictureDialog(QWidget* parent = nullptr);

    // Selects a file to start on, with its preview shown at once.
    void Preselect(const QString& file);

    // What the preview pane shows now: the picture's size in pixels as the program will use
    // it (turned upright by its Exif orientation), or empty.
    QSize PreviewPictureSize() const { return previewSize_; }
    // The size as the pane's caption states it ("4000 x 3000 px"), or empty.
    QString PreviewCaption() const;

private:
    void ShowPreview(const QString& file);

    QLabel* preview_;
    QLabel* caption_;
    QSize previewSize_;
};

} // namespace pagimar
