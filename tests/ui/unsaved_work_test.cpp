// Unsaved work is never lost: each window's recovery copy, a window killed mid-edit, the
// question before a design is thrown away, the caption that shows unsaved work.
#include "design/design_file.h"
#include "ui/browser_view.h"
#include "ui/design_document.h"
#include "ui/main_window.h"
#include "ui/recovery_copies.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

using pagimar::Design;
using pagimar::RecoveryCopies;
using pagimar::TZuzodored;
using pagimar::test::ModalAnswerer;
namespace fs = std::filesystem;

namespace {

// What a question box asked and which buttons it offered.
struct Question {
    QString text;
    QStringList buttons;
};

// Answers the next question box by the button with this text, noting what it asked.
std::unique_ptr<ModalAnswerer> Answer(const QString& button, Question& seen) {
    return std::make_unique<ModalAnswerer>([button, &seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            return;
        }
        seen.text = box->text();
        for (QAbstractButton* candidate : box->buttons()) {
            seen.buttons << candidate->text();
        }
        for (QAbstractButton* candidate : box->buttons()) {
            if (candidate->text() == button) {
                QTest::mouseClick(candidate, Qt::LeftButton);
                return;
            }
        }
        box->reject();
    });
}

std::string TitleIn(const fs::path& copy) {
    return pagimar::ReadDesignFile(copy).design.settings.titulopag;
}

} // namespace

class UnsavedWorkTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aKilledWindowsWorkIsOfferedAndNeverOverwritten();
    void aCopyIsDeletedOnlyWhenDeclinedInAQuestionThatNamesIt();
    void aRecoveredDesignRemembersItsFile();
    void theCaptionShowsUnsavedWork();
    void unsavedWorkIsAskedAboutBeforeItIsThrownAway();
    void savingFromTheQuestionKeepsTheWork();

private:
    std::unique_ptr<TZuzodored> NewWindow() {
        auto window = std::make_unique<TZuzodored>();
        window->show();
        // Active, so that its shortcuts take the keys.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            qWarning("the window did not become active");
        }
        return window;
    }
    static QLineEdit* Title(TZuzodored& window) {
        return pagimar::test::FindControl<QLineEdit>(window, "titulopag");
    }
    // Types a new page title as a person does, and leaves the field.
    static void TypeTitle(TZuzodored& window, const QString& text) {
        QLineEdit* title = Title(window);
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, text);
        window.document()->FinishEditing();
    }
    static QPushButton* Offer(TZuzodored& window, const char* name = "OfertaRecuperar") {
        return window.statusBar()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // A copy left by a window that is gone: nobody holds its lock.
    fs::path WriteOrphan(const std::string& title, const fs::path& origin = {}) {
        Design design;
        design.settings.titulopag = title;
        fs::create_directories(RecoveryCopies::Folder());
        const fs::path copy = RecoveryCopies::Folder() / ("recuperacao-" + title + ".pagimar");
        pagimar::WriteDesignFile(design, copy);
        if (!origin.empty()) {
            QFile note(QString::fromStdString(copy.string() + ".origem"));
            if (note.open(QIODevice::WriteOnly)) {
                note.write(QByteArray::fromStdString(origin.string() + "\n"));
            }
        }
        return copy;
    }

    std::unique_ptr<QTemporaryDir> folder_;
};

void UnsavedWorkTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    fs::remove_all(RecoveryCopies::Folder());
    QDir::setCurrent(folder_->path());
}

void UnsavedWorkTest::cleanup() {
    fs::remove_all(RecoveryCopies::Folder());
    folder_.reset();
}

void UnsavedWorkTest::aKilledWindowsWorkIsOfferedAndNeverOverwritten() {
    // A first window, in a process of its own, in the middle of typing a title.
    QProcess first;
    first.setProcessChannelMode(QProcess::SeparateChannels);
    first.start(QStringLiteral(PAGIMAR_RECOVERY_CHILD), {QStringLiteral("Antes da queda")});
    QVERIFY(first.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return first.canReadLine(); }, 60000));
    const fs::path firstCopy = first.readLine().trimmed().toStdString();
    QCOMPARE(TitleIn(firstCopy), std::string("Antes da queda"));

    {
        // A second window while the first runs: it offers nothing and writes its own copy.
        std::unique_ptr<TZuzodored> second = NewWindow();
        QVERIFY(Offer(*second) == nullptr);
        QVERIFY(!second->findChild<QAction*>("Recuperar")->isEnabled());
        TypeTitle(*second, "Segunda janela");
        QTRY_VERIFY_WITH_TIMEOUT(second->document()->HasOwnRecovery(), 5000);
        QVERIFY(second->document()->RecoveryFile() != firstCopy);
        QCOMPARE(TitleIn(firstCopy), std::string("Antes da queda"));
        // Closed by the person, who throws its work away.
        Question asked;
        auto answer = Answer("Descartar", asked);
        QVERIFY(second->close());
        QVERIFY(!fs::exists(second->document()->RecoveryFile()));
    }

    // The first window is killed.
    first.kill();
    QVERIFY(first.waitForFinished());

    // The next start offers its work with a visible button; a new edit does not touch it.
    std::unique_ptr<TZuzodored> third = NewWindow();
    QVERIFY(Offer(*third) != nullptr);
    QTRY_VERIFY(Offer(*third)->isVisible());
    TypeTitle(*third, "Titulo novo");
    QTRY_VERIFY_WITH_TIMEOUT(third->document()->HasOwnRecovery(), 5000);
    QCOMPARE(TitleIn(firstCopy), std::string("Antes da queda"));
    QCOMPARE(TitleIn(third->document()->RecoveryFile()), std::string("Titulo novo"));

    // Taken: the window's own new work is asked about first, then the old work shows.
    Question asked;
    auto answer = Answer("Descartar", asked);
    QTest::mouseClick(Offer(*third), Qt::LeftButton);
    QCOMPARE(asked.text, QString("Salvar as alterações em Sem título?"));
    QCOMPARE(Title(*third)->text(), QString("Antes da queda"));
    QCOMPARE(third->windowTitle(), QString("Sem título* - Pagimar 1.4"));
    // The work lives on as this window's own copy until it is saved.
    QVERIFY(!fs::exists(firstCopy));
    QCOMPARE(TitleIn(third->document()->RecoveryFile()), std::string("Antes da queda"));
    QTRY_VERIFY(Offer(*third) == nullptr);
    third.reset();
}

void UnsavedWorkTest::aCopyIsDeletedOnlyWhenDeclinedInAQuestionThatNamesIt() {
    const fs::path copy = WriteOrphan("Caderno esquecido");
    std::unique_ptr<TZuzodored> window = NewWindow();
    QPushButton* decline = Offer(*window, "OfertaDescartar");
    QVERIFY(decline != nullptr);

    Question asked;
    {
        auto answer = Answer("Cancelar", asked);
        QTest::mouseClick(decline, Qt::LeftButton);
        QVERIFY(answer->answered());
    }
    QVERIFY2(asked.text.contains("Caderno esquecido"), qPrintable(asked.text));
    QVERIFY2(asked.text.contains("perdidas"), qPrintable(asked.text));
    QVERIFY(fs::exists(copy));

    {
        auto answer = Answer("Descartar", asked);
        QTest::mouseClick(decline, Qt::LeftButton);
        QVERIFY(answer->answered());
    }
    QVERIFY(!fs::exists(copy));
    QTRY_VERIFY(Offer(*window) == nullptr);
    QVERIFY(!window->findChild<QAction*>("Recuperar")->isEnabled());
}

void UnsavedWorkTest::aRecoveredDesignRemembersItsFile() {
    Design saved;
    saved.settings.titulopag = "Viagem";
    const fs::path file = folder_->filePath("viagem.pagimar").toStdString();
    pagimar::WriteDesignFile(saved, file);
    WriteOrphan("Viagem com mudanças", file);

    std::unique_ptr<TZuzodored> window = NewWindow();
    window->findChild<QAction*>("Recuperar")->trigger();
    QCOMPARE(Title(*window)->text(), QString("Viagem com mudanças"));
    QCOMPARE(window->document()->File(), file);
    QCOMPARE(window->windowTitle(), QString("viagem* - Pagimar 1.4"));
    // Saved with Ctrl+S, into the file it came from: the copy has done its work.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(TitleIn(file), std::string("Viagem com mudanças"));
    QCOMPARE(window->windowTitle(), QString("viagem - Pagimar 1.4"));
    QVERIFY(!window->document()->HasOwnRecovery());
}

void UnsavedWorkTest::theCaptionShowsUnsavedWork() {
    std::unique_ptr<TZuzodored> window = NewWindow();
    QCOMPARE(window->windowTitle(), QString("Pagimar 1.4"));
    TypeTitle(*window, "Rascunho");
    QCOMPARE(window->windowTitle(), QString("Sem título* - Pagimar 1.4"));
    window->findChild<QAction*>("Desfazer")->trigger();
    QCOMPARE(window->windowTitle(), QString("Pagimar 1.4"));
}

void UnsavedWorkTest::unsavedWorkIsAskedAboutBeforeItIsThrownAway() {
    Design other;
    other.settings.titulopag = "Outro projeto";
    const fs::path otherFile = folder_->filePath("outro.pagimar").toStdString();
    pagimar::WriteDesignFile(other, otherFile);

    struct Case {
        const char* what;
        std::function<void(TZuzodored&)> act;
        // The title the window shows once the action went ahead.
        QString after;
    };
    // The file dialog that follows the question, when it does, picks the other design.
    QTimer openAnswer;
    openAnswer.setInterval(20);
    connect(&openAnswer, &QTimer::timeout, this, [otherFile] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->selectFile(QString::fromStdString(otherFile.string()));
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    openAnswer.start();
    const Case cases[] = {
        {"Novo",
         [](TZuzodored& w) {
             QAction* novo = w.findChild<QAction*>("Novo");
             QCOMPARE(novo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
             novo->trigger();
         },
         "Meu Blog"},
        {"Abrir projeto...",
         [](TZuzodored& w) { w.findChild<QAction*>("AbrirProjeto")->trigger(); }, "Outro projeto"},
        {"a recent project",
         [](TZuzodored& w) {
             auto* recent = w.findChild<QMenu*>("ProjetosRecentes");
             recent->actions().value(0)->trigger();
         },
         "Outro projeto"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TZuzodored> window = NewWindow();
        // The other design once opened and left: it is the recent project.
        QVERIFY(window->OpenDesign(otherFile));
        window->findChild<QAction*>("Novo")->trigger();
        TypeTitle(*window, "Trabalho por salvar");

        Question asked;
        {
            auto answer = Answer("Cancelar", asked);
            c.act(*window);
            QVERIFY2(answer->answered(), c.what);
        }
        QCOMPARE(asked.text, QString("Salvar as alterações em Sem título?"));
        QCOMPARE(asked.buttons.size(), 3);
        for (const char* button : {"Salvar", "Descartar", "Cancelar"}) {
            QVERIFY2(asked.buttons.contains(QString::fromUtf8(button)), button);
        }
        QCOMPARE(Title(*window)->text(), QString("Trabalho por salvar"));
        QVERIFY(window->document()->HasOwnRecovery() ||
                QTest::qWaitFor([&] { return window->document()->HasOwnRecovery(); }, 5000));

        {
            auto answer = Answer("Descartar", asked);
            c.act(*window);
            QVERIFY2(answer->answered(), c.what);
        }
        QTRY_COMPARE(Title(*window)->text(), c.after);
        QVERIFY2(!window->document()->HasOwnRecovery(), c.what);
    }

    // Closing the window: Cancelar keeps it open, Descartar closes it.
    std::unique_ptr<TZuzodored> window = NewWindow();
    TypeTitle(*window, "Quase fechado");
    Question asked;
    {
        auto answer = Answer("Cancelar", asked);
        QVERIFY(!window->close());
    }
    QVERIFY(window->isVisible());
    QCOMPARE(asked.text, QString("Salvar as alterações em Sem título?"));
    {
        auto answer = Answer("Descartar", asked);
        QVERIFY(window->close());
    }
    QVERIFY(!window->isVisible());
}

void UnsavedWorkTest::savingFromTheQuestionKeepsTheWork() {
    Design design;
    design.settings.titulopag = "Diário";
    const fs::path file = folder_->filePath("diario.pagimar").toStdString();
    pagimar::WriteDesignFile(design, file);
    std::unique_ptr<TZuzodored> window = NewWindow();
    QVERIFY(window->OpenDesign(file));
    TypeTitle(*window, "Diario de bordo");
    QCOMPARE(window->windowTitle(), QString("diario* - Pagimar 1.4"));

    Question asked;
    auto answer = Answer("Salvar", asked);
    window->findChild<QAction*>("Sair1")->trigger();
    QCOMPARE(asked.text, QString("Salvar as alterações em diario?"));
    QVERIFY(!window->isVisible());
    QCOMPARE(TitleIn(file), std::string("Diario de bordo"));
}

int main(int argc, char* argv[]) {
    // The windows of this test, and the one it starts in a process of its own, keep their
    // settings and recovery copies in one folder of the test's.
    QTemporaryDir home;
    setenv("XDG_DATA_HOME", qPrintable(home.filePath("data")), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home.filePath("config")), 1);
    pagimar::AllowBrowserAsRoot();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(QStringLiteral("Pagimar"));
    QApplication::setApplicationName(QStringLiteral("Pagimar"));
    UnsavedWorkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "unsaved_work_test.moc"
