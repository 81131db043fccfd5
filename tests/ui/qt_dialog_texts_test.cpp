// Qt's own file dialog (the widget one the window uses) speaks Portuguese: with the program's
// translations installed, no text a person sees in it, nor any text it asks the translators
// for, is left in English.
#include "ui/translations.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

namespace {

// Qt's English texts of the file dialog that a person could meet there, without their "&".
const QSet<QString>& EnglishTexts() {
    static const QSet<QString> texts = {
        QStringLiteral("Folder"),
        QStringLiteral("Drive"),
        QStringLiteral("File"),
        QStringLiteral("Shortcut"),
        QStringLiteral("Unknown"),
        QStringLiteral("Name"),
        QStringLiteral("Size"),
        QStringLiteral("Type"),
        QStringLiteral("Kind"),
        QStringLiteral("Date Modified"),
        QStringLiteral("Look in:"),
        QStringLiteral("File name:"),
        QStringLiteral("Files of type:"),
        QStringLiteral("Directory:"),
        QStringLiteral("Directories"),
        QStringLiteral("Open"),
        QStringLiteral("Save"),
        QStringLiteral("Choose"),
        QStringLiteral("Cancel"),
        QStringLiteral("Back"),
        QStringLiteral("Forward"),
        QStringLiteral("Parent Directory"),
        QStringLiteral("Create New Folder"),
        QStringLiteral("New Folder"),
        QStringLiteral("List View"),
        QStringLiteral("Detail View"),
        QStringLiteral("Computer"),
        QStringLiteral("My Computer"),
        QStringLiteral("All Files (*)"),
        QStringLiteral("All files (*)"),
        QStringLiteral("Rename"),
        QStringLiteral("Delete"),
        QStringLiteral("Show hidden files"),
        QStringLiteral("Sidebar"),
        QStringLiteral("Recent Places"),
        QStringLiteral("Files"),
    };
    return texts;
}

// Installed after every other translator, so asked first: notes each text of the dialog's
// contexts that no translator answers (the text comes back as its English source).
class UntranslatedRecorder : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        thread_local bool asking = false;
        if (asking || context == nullptr || sourceText == nullptr) {
            return QString();
        }
        const QString source = QString::fromUtf8(sourceText);
        asking = true;
        const QString answer = QCoreApplication::translate(context, sourceText, disambiguation, n);
        asking = false;
        const QString where = QString::fromLatin1(context);
        const bool dialogs = where.startsWith(QLatin1String("QFile")) ||
                             where == QLatin1String("QAbstractFileIconProvider") ||
                             where == QLatin1String("QPlatformTheme");
        // "OK" is the same in both languages.
        if (dialogs && answer == source && source != QLatin1String("OK")) {
            QMutexLocker lock(&mutex_);
            untranslated_.insert(where + QStringLiteral(": ") + source);
        }
        return QString();
    }
    bool isEmpty() const override { return false; }

    QStringList Untranslated() const {
        QMutexLocker lock(&mutex_);
        QStringList list(untranslated_.cbegin(), untranslated_.cend());
        list.sort();
        return list;
    }

private:
    mutable QMutex mutex_;
    mutable QSet<QString> untranslated_;
};

UntranslatedRecorder* recorder = nullptr;

QString WithoutMnemonic(QString text) {
    return text.remove(QLatin1Char('&')).trimmed();
}

// Every text the dialog shows: its title, labels, buttons and their tips, combo items,
// actions, the column headers and every cell of its views.
QStringList VisibleTexts(const QFileDialog& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        texts << widget->toolTip();
        for (const QAction* action : widget->actions()) {
            texts << action->text() << action->toolTip();
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            texts << label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                texts << combo->itemText(i);
            }
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            const QAbstractItemModel* model = view->model();
            const QModelIndex root = view->rootIndex();
            for (int column = 0; column < model->columnCount(root); ++column) {
                texts << model->headerData(column, Qt::Horizontal).toString();
                for (int row = 0; row < model->rowCount(root); ++row) {
                    const QModelIndex cell = model->index(row, column, root);
                    texts << cell.data().toString() << cell.data(Qt::ToolTipRole).toString();
                }
            }
        }
    }
    return texts;
}

QStringList EnglishAmong(const QStringList& texts) {
    QStringList english;
    for (const QString& text : texts) {
        if (EnglishTexts().contains(WithoutMnemonic(text))) {
            english << text;
        }
    }
    return english;
}

} // namespace

class QtDialogTextsTest : public QObject {
    Q_OBJECT

private slots:
    void fileDialogSpeaksPortuguese_data();
    void fileDialogSpeaksPortuguese();
};

void QtDialogTextsTest::fileDialogSpeaksPortuguese_data() {
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("acceptMode");
    QTest::addColumn<bool>("dirsOnly");
    // As the window asks: a folder for an export, a file to save to, a file to open.
    QTest::newRow("folder choice")
        << int(QFileDialog::Directory) << int(QFileDialog::AcceptOpen) << true;
    QTest::newRow("save as") << int(QFileDialog::AnyFile) << int(QFileDialog::AcceptSave) << false;
    QTest::newRow("open") << int(QFileDialog::ExistingFile) << int(QFileDialog::AcceptOpen)
                          << false;
}

void QtDialogTextsTest::fileDialogSpeaksPortuguese() {
    QFETCH(int, fileMode);
    QFETCH(int, acceptMode);
    QFETCH(bool, dirsOnly);

    // A folder of each kind of entry: a folder, a file, a link.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("fotos")));
    QFile file(folder.filePath(QStringLiteral("notas.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("texto") == 5);
    file.close();
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("fotos")),
                        folder.filePath(QStringLiteral("atalho"))));

    QFileDialog dialog(nullptr, QStringLiteral("Escolha"), folder.path(),
                       QStringLiteral("Textos (*.txt);;Todos os arquivos (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly, dirsOnly);
    dialog.setFileMode(QFileDialog::FileMode(fileMode));
    dialog.setAcceptMode(QFileDialog::AcceptMode(acceptMode));
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(tree != nullptr);
    const int entries = dirsOnly ? 2 : 3;
    QTRY_COMPARE(tree->model()->rowCount(tree->rootIndex()), entries);
    // The folder's kind, as the Type column shows it once the model has looked at it.
    const QModelIndexList found = tree->model()->match(
        tree->model()->index(0, 0, tree->rootIndex()), Qt::DisplayRole, QStringLiteral("fotos"));
    QCOMPARE(found.size(), 1);
    const QModelIndex fotos = found.first();
    QTRY_COMPARE(fotos.siblingAtColumn(2).data().toString(), QStringLiteral("Pasta"));

    QStringList texts = VisibleTexts(dialog);

    // The view's own menu, as a right click opens it.
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QVERIFY(list != nullptr);
    QStringList menuTexts;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QWidget* popup = QApplication::activePopupWidget();
        for (const QAction* action : popup->actions()) {
            menuTexts << action->text();
        }
        popup->close();
    });
    tree->setCurrentIndex(fotos);
    emit tree->customContextMenuRequested(tree->visualRect(fotos).center());
    QVERIFY2(!menuTexts.isEmpty(), "the view's menu did not open");
    texts << menuTexts;

    const QStringList english = EnglishAmong(texts);
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(", "))));
    const QStringList untranslated = recorder->Untranslated();
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral(", "))));
    // The catch is real: the texts seen hold the Portuguese ones.
    for (const char* portuguese : {"Nome", "Tipo", "Pasta", "Criar nova pasta", "Cancelar"}) {
        QVERIFY2(texts.contains(QString::fromUtf8(portuguese)), portuguese);
    }
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    pagimar::InstallPortugueseTranslations(app);
    UntranslatedRecorder untranslated;
    recorder = &untranslated;
    QApplication::installTranslator(&untranslated);
    QtDialogTextsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_dialog_texts_test.moc"
