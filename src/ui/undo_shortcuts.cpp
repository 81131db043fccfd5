#include "ui/undo_shortcuts.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <optional>

namespace pagimar {

namespace {

enum class Asked { kNothing, kUndo, kRedo };

bool IsShortcutOf(const QAction* action, const QKeySequence& pressed) {
    for (const QKeySequence& shortcut : action->shortcuts()) {
        if (shortcut == pressed) {
            return true;
        }
    }
    return false;
}

// The field the focused widget belongs to: a number field's own line edit is the number
// field, an editable choice box's too.
QWidget* FieldOf(QWidget* focused) {
    if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) {
            return spin;
        }
        if (auto* box = qobject_cast<QComboBox*>(edit->parentWidget())) {
            return box;
        }
    }
    return focused;
}

// Whether `field` takes text and its own history can do what was asked; nullopt for a
// widget that is no text field.
std::optional<bool> OwnHistoryCan(QWidget* field, Asked asked) {
    const bool undo = asked == Asked::kUndo;
    auto lineEditCan = [undo](const QLineEdit* edit) {
        return !edit->isReadOnly() && (undo ? edit->isUndoAvailable() : edit->isRedoAvailable());
    };
    auto documentCan = [undo](const QTextDocument* document, bool readOnly) {
        return !readOnly && (undo ? document->isUndoAvailable() : document->isRedoAvailable());
    };
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        return lineEditCan(edit);
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        const auto* edit = spin->findChild<QLineEdit*>();
        return edit != nullptr && lineEditCan(edit);
    }
    if (auto* box = qobject_cast<QComboBox*>(field)) {
        if (!box->isEditable()) {
            return std::nullopt;
        }
        return box->lineEdit() != nullptr && lineEditCan(box->lineEdit());
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
        return documentCan(text->document(), text->isReadOnly());
    }
    if (auto* text = qobject_cast<QTextEdit*>(field)) {
        return documentCan(text->document(), text->isReadOnly());
    }
    return std::nullopt;
}

} // namespace

UndoShortcuts::UndoShortcuts(QWidget* window, QAction* undo, QAction* redo,
                             std::function<bool(const QWidget*)> typing)
    : QObject(window), window_(window), undo_(undo), redo_(redo), typing_(std::move(typing)) {
    // The keys go first to the focused widget, which may be any of the window's descendants.
    qApp->installEventFilter(this);
}

bool UndoShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* focused = qobject_cast<QWidget*>(watched);
    if (focused == nullptr || focused != QApplication::focusWidget() ||
        focused->window() != window_) {
        return false;
    }
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    const Asked asked = IsShortcutOf(undo_, pressed)   ? Asked::kUndo
                        : IsShortcutOf(redo_, pressed) ? Asked::kRedo
                                                       : Asked::kNothing;
    if (asked == Asked::kNothing) {
        return false;
    }
    QWidget* field = FieldOf(focused);
    const std::optional<bool> ownCan = OwnHistoryCan(field, asked);
    if (!ownCan || (*ownCan && typing_(field))) {
        return false;
    }
    // Not claimed by the field: the window's action takes the key.
    event->ignore();
    return true;
}

} // namespace pagimar
