// Ctrl+Z and the redo keys pressed in the window's fields: the field's own text undo while it
// holds typing of its own, the design's undo and redo otherwise.
#include "ui/browser_view.h"
#include "ui/design_document.h"
#include "ui/live_preview.h"
#include "ui/main_window.h"
#include "ui/number_field_edit.h"
#include "window_test_support.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <memory>

using pagimar::Design;
using pagimar::TZuzodored;
using pagimar::test::ModalAnswerer;
using pagimar::test::WriteLayoutPicture;

namespace {

// How a person comes back to a field after leaving it.
enum class ComeBack { kClick, kShiftTab };

// A key with its modifiers, as a row of a table holds it.
struct Keys {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Keys kUndo{Qt::Key_Z, Qt::ControlModifier};
const Keys kRedo{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier};
const Keys kRedoY{Qt::Key_Y, Qt::ControlModifier};

QString TextOf(const QWidget* field) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(field)) {
        return edit->text();
    }
    return qobject_cast<const QAbstractSpinBox*>(field)->text();
}

// Presses the keys where a person's keyboard sends them: to the focused widget.
void Press(const Keys& keys) {
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr);
    QTest::keyClick(focused, keys.key, keys.modifiers);
}

} // namespace

Q_DECLARE_METATYPE(ComeBack)
Q_DECLARE_METATYPE(Keys)

class UndoShortcutsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aFieldComeBackToUndoesTheDesignsStep_data();
    void aFieldComeBackToUndoesTheDesignsStep();
    void typingIsUndoneByTheFieldItself_data();
    void typingIsUndoneByTheFieldItself();
    void thePreviewFollowsAnUndoFromAField();
    void aDialogsFieldsKeepTheirOwnUndo();

private:
    template <typename T> T* Control(const char* name) {
        return pagimar::test::FindControl<T>(*window_, name);
    }
    QUndoStack* Undo() { return window_->document()->UndoStack(); }
    // Clicks the tab of the form's page that holds `field`.
    void ShowPageOf(QWidget* field);
    // Shows the page of `field`, clicks into it, waits for the focus and types `text` over what it
    // shows.
    void TypeOver(QWidget* field, const QString& text);
    // A committed step of another field, before the one a test looks at.
    void ChangePostsName();
    bool ViewShowsTitle(const QString& title);

    std::unique_ptr<QTemporaryDir> folder_;
    QString savedCurrent_;
    std::unique_ptr<TZuzodored> window_;
};

void UndoShortcutsTest::initTestCase() {
    // Settings and recovery copies go to a test location, never the person's own.
    QStandardPaths::setTestModeEnabled(true);
}

void UndoShortcutsTest::init() {
    std::filesystem::remove_all(pagimar::RecoveryCopies::Folder());
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    savedCurrent_ = QDir::currentPath();
    QDir::setCurrent(folder_->path());
    // The preview follows every change, as it does by default.
    QSettings(QStringLiteral("Pagimar"), QCoreApplication::applicationName())
        .remove(QString::fromLatin1(pagimar::LivePreview::SettingsKey()));
    window_ = pagimar::test::OpenWindow();
    QVERIFY(window_->isActiveWindow());
}

void UndoShortcutsTest::cleanup() {
    window_.reset();
    std::filesystem::remove_all(pagimar::RecoveryCopies::Folder());
    QDir::setCurrent(savedCurrent_);
    folder_.reset();
}

void UndoShortcutsTest::ShowPageOf(QWidget* field) {
    auto* form = Control<QTabWidget>("Tabela");
    const int index = form->indexOf(field->parentWidget());
    QVERIFY(index >= 0);
    QTest::mouseClick(form->tabBar(), Qt::LeftButton, {}, form->tabBar()->tabRect(index).center());
    QTRY_VERIFY(field->isVisible());
}

void UndoShortcutsTest::TypeOver(QWidget* field, const QString& text) {
    ShowPageOf(field);
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QCOMPARE(TextOf(field), text);
}

void UndoShortcutsTest::ChangePostsName() {
    auto* posts = Control<QLineEdit>("PostsName");
    TypeOver(posts, "Textos");
    QTest::keyClick(posts, Qt::Key_Tab);
    QTRY_VERIFY(!posts->hasFocus());
    QCOMPARE(Undo()->count(), 1);
}

bool UndoShortcutsTest::ViewShowsTitle(const QString& title) {
    return QTest::qWaitFor(
        [&] {
            return pagimar::test::RunScript(*window_->webBrowser(),
                                            "location.href.endsWith('preview.html') && "
                                            "document.readyState === 'complete' && document.title",
                                            pagimar::test::kPollAnswerMs)
                       .toString() == title;
        },
        60000);
}

void UndoShortcutsTest::aFieldComeBackToUndoesTheDesignsStep_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ComeBack>("comeBack");
    QTest::addColumn<Keys>("redo");
    QTest::newRow("text field, clicked") << "titulopag"
                                         << "abc" << ComeBack::kClick << kRedo;
    QTest::newRow("text field, Shift+Tab, Ctrl+Y") << "titulopag"
                                                   << "abc" << ComeBack::kShiftTab << kRedoY;
    QTest::newRow("number field, clicked") << "Opaco"
                                           << "60" << ComeBack::kClick << kRedo;
    QTest::newRow("number field, Shift+Tab, Ctrl+Y") << "Opaco"
                                                     << "60" << ComeBack::kShiftTab << kRedoY;
}

// Typing, then leaving the field, makes a step; back in the field, Ctrl+Z undoes that step
// (not the field's old text history) and the redo keys redo it, the field showing each.
void UndoShortcutsTest::aFieldComeBackToUndoesTheDesignsStep() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(ComeBack, comeBack);
    QFETCH(Keys, redo);
    auto* field = Control<QWidget>(name.toLatin1().constData());
    QVERIFY(field != nullptr);
    const QString original = TextOf(field);
    const Design before = window_->CurrentDesign();

    TypeOver(field, typed);
    const Design typedDesign = window_->CurrentDesign();
    QVERIFY(typedDesign != before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(!field->hasFocus());
    if (comeBack == ComeBack::kClick) {
        QTest::mouseClick(field, Qt::LeftButton);
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    }
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(Undo()->count(), 1);

    Press(kUndo);
    QCOMPARE(TextOf(field), original);
    QVERIFY(window_->CurrentDesign() == before);
    QCOMPARE(Undo()->index(), 0);
    QVERIFY(field->hasFocus());

    Press(redo);
    QCOMPARE(TextOf(field), typed);
    QVERIFY(window_->CurrentDesign() == typedDesign);
    QCOMPARE(Undo()->index(), 1);

    // The step goes back and forth as often as asked, the focus staying in the field.
    Press(kUndo);
    QCOMPARE(TextOf(field), original);
    QCOMPARE(Undo()->index(), 0);
    QVERIFY(field->hasFocus());
}

void UndoShortcutsTest::typingIsUndoneByTheFieldItself_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::newRow("text field") << "titulopag"
                                << "abc";
    QTest::newRow("number field") << "Opaco"
                                  << "60";
}

// While the person types in a field, Ctrl+Z is the field's own: it takes the typing back, and
// the typing taken back is no step. Once the field has nothing left of its own to undo, the
// next Ctrl+Z undoes the design's step before it.
void UndoShortcutsTest::typingIsUndoneByTheFieldItself() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    ChangePostsName();
    auto* field = Control<QWidget>(name.toLatin1().constData());
    QVERIFY(field != nullptr);
    const QString original = TextOf(field);
    const Design before = window_->CurrentDesign();

    TypeOver(field, typed);
    const Design typedDesign = window_->CurrentDesign();
    QCOMPARE(Undo()->count(), 2);

    Press(kUndo);
    QCOMPARE(TextOf(field), original);
    QVERIFY(window_->CurrentDesign() == before);
    QCOMPARE(Undo()->count(), 1);
    QCOMPARE(Undo()->index(), 1);

    // The field's own redo brings the typing back, and with it the step.
    Press(kRedo);
    QCOMPARE(TextOf(field), typed);
    QVERIFY(window_->CurrentDesign() == typedDesign);
    QCOMPARE(Undo()->count(), 2);

    Press(kUndo);
    QCOMPARE(TextOf(field), original);
    QCOMPARE(Undo()->count(), 1);
    QCOMPARE(Control<QLineEdit>("PostsName")->text(), QString("Textos"));

    Press(kUndo);
    QCOMPARE(Control<QLineEdit>("PostsName")->text(), QString("Posts"));
    QCOMPARE(window_->CurrentDesign().settings.PostsName, std::string("Posts"));
    QCOMPARE(Undo()->index(), 0);
    QCOMPARE(TextOf(field), original);
    QVERIFY(field->hasFocus());
}

// An undo pressed in a field is previewed like one chosen in the menu.
void UndoShortcutsTest::thePreviewFollowsAnUndoFromAField() {
    const QString picture = WriteLayoutPicture(folder_->filePath("layout.jpg"));
    QVERIFY(window_->program().LoadPictureFile(picture.toStdString()));
    // The picture choice is a step of its own, as the window's button makes it.
    window_->document()->Changed();
    QVERIFY(ViewShowsTitle("Meu Blog"));
    auto* title = Control<QLineEdit>("titulopag");
    TypeOver(title, "Caderno");
    QTest::keyClick(title, Qt::Key_Tab);
    QTRY_VERIFY(!title->hasFocus());
    QVERIFY(ViewShowsTitle("Caderno"));
    QTest::mouseClick(title, Qt::LeftButton);
    QTRY_VERIFY(title->hasFocus());

    Press(kUndo);
    QCOMPARE(Undo()->index(), 1);
    QVERIFY(ViewShowsTitle("Meu Blog"));
    Press(kRedo);
    QVERIFY(ViewShowsTitle("Caderno"));
}

// A dialog's fields are no part of the design until it is taken: their Ctrl+Z stays their own,
// after leaving a field and coming back too.
void UndoShortcutsTest::aDialogsFieldsKeepTheirOwnUndo() {
    ChangePostsName();
    QString afterUndo;
    ModalAnswerer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        QVERIFY(dialog != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* author = dialog->findChild<QLineEdit*>("Author");
        QVERIFY(author != nullptr);
        const QString original = author->text();
        QTest::mouseClick(author, Qt::LeftButton);
        QTRY_VERIFY(author->hasFocus());
        QTest::keyClicks(author, "Ana");
        QTest::keyClick(author, Qt::Key_Tab);
        QTRY_VERIFY(!author->hasFocus());
        QTest::mouseClick(author, Qt::LeftButton);
        QTRY_VERIFY(author->hasFocus());
        Press(kUndo);
        afterUndo = author->text() == original ? QString("undone") : author->text();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    window_->findChild<QAction*>("DadosPublicacao")->trigger();
    QVERIFY(answer.answered());
    QCOMPARE(afterUndo, QString("undone"));
    QCOMPARE(Undo()->index(), 1);
    QCOMPARE(Control<QLineEdit>("PostsName")->text(), QString("Textos"));
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(QStringLiteral("Pagimar"));
    QApplication::setApplicationName(QStringLiteral("Pagimar"));
    UndoShortcutsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "undo_shortcuts_test.moc"
