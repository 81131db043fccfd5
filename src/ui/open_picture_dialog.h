#pragma once

#include <QFileDialog>

class QLabel;

namespace pagimar {

// The dialog's file type filters, built from the picture format table: first every format's
// extensions together, then one filter per format in the table's order, then every file.
[[nodiscard]] QStringList PictureNameFilters();

// The open-picture dialog: only an existing file in an existing folder can be confirmed,
// and a pane beside the file list shows the selected picture.
class OpenPictureDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit OpenPictureDialog(QWidget* parent = nullptr);

    // Selects a file to start on, with its preview shown at once.
    void Preselect(const QString& file);

    // What the preview pane shows now: the picture's size in pixels, or empty.
    QSize PreviewPictureSize() const { return previewSize_; }

private:
    void ShowPreview(const QString& file);

    QLabel* preview_;
    QLabel* caption_;
    QSize previewSize_;
};

} // namespace pagimar
