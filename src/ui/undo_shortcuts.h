#pragma once

#include <QObject>
#include <functional>

class QAction;
class QWidget;

namespace pagimar {

// Ctrl+Z and the redo keys in a text field of the window. A field takes them for its own text
// undo only while it holds typing of its own: the person typed in it since coming to it, and
// its own history has something to undo (or redo). Otherwise the keys run the window's undo
// and redo, so that in a field just come back to Ctrl+Z undoes the design's last step instead
// of a text history the design has left behind. Fields of dialogs keep their own undo.
class UndoShortcuts : public QObject {
public:
    // `typing` says whether `field` (a line edit, a number field as a whole, an editable
    // choice box, a text box) has been typed in since it took the focus.
    UndoShortcuts(QWidget* window, QAction* undo, QAction* redo,
                  std::function<bool(const QWidget* field)> typing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QAction* undo_;
    QAction* redo_;
    std::function<bool(const QWidget*)> typing_;
};

} // namespace pagimar
