#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace pagimar {

// The window's one status line: what the last action did. A text too long for the bar is
// shortened in the middle, so that a path keeps its beginning and its file name; the whole
// text is the tooltip. After an export it offers a button that opens the result in the
// desktop's browser, or one that shows it in its folder (a zip, or a page the desktop could
// not open); while work runs that can be given up, a "Cancelar" button.
class StatusLine : public QWidget {
    Q_OBJECT

public:
    // Opens an address with the desktop's program for it; false when it could not.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit StatusLine(QWidget* parent = nullptr);

    void Show(const QString& text);
    // `text`, with the button "Abrir no navegador" that opens `file`; when the desktop cannot,
    // the line says so and offers "Mostrar na pasta" instead.
    void ShowWithOpen(const QString& text, const QString& file);
    // `text`, about work going on, with the button "Cancelar" (cancelRequested) until the
    // next text.
    void ShowWorking(const QString& text);
    // `text`, with the button "Mostrar na pasta" that opens the folder holding `file`.
    void ShowWithFolder(const QString& text, const QString& file);
    void Clear();

    // The whole text, as given.
    const QString& Text() const { return text_; }
    // The text as the bar shows it now.
    QString ShownText() const;
    void SetUrlOpener(UrlOpener opener) { open_ = std::move(opener); }

signals:
    void cancelRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();
    void OpenInBrowser();
    void OpenFolder();

    QLabel* label_;
    QPushButton* openButton_;
    QPushButton* folderButton_;
    QPushButton* cancelButton_;
    QString text_;
    QString file_; // what the buttons open; empty without them
    UrlOpener open_;
};

} // namespace pagimar
