// The preview folders a killed window leaves are removed at the next start; the folders of
// running windows, and anything else in the temporary folder, are left alone.
#include "ui/stale_preview_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

// A process id that belonged to a process now gone: a child that ended and was waited for.
pid_t GonePid() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

bool WriteText(const QString& file, const QByteArray& text) {
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

// A folder as a window would leave it, its owner file holding `owner`; with the modern page
// inside it.
QString LeftFolder(const QString& parent, const QString& name, const QByteArray& owner) {
    const QString folder = parent + '/' + name;
    QDir().mkpath(folder + "/pagina/imagens");
    WriteText(folder + "/pagina/index.html", "<p>");
    if (!owner.isNull()) {
        WriteText(folder + '/' + pagimar::kPreviewFolderOwnerFile, owner);
    }
    return folder;
}

void MakeOld(const QString& path) {
    const time_t old = time(nullptr) - 2 * 60 * 60;
    const utimbuf times{old, old};
    utime(QFile::encodeName(path).constData(), &times);
}

QByteArray OwnMark() {
    QFile file(QStringLiteral("/proc/self/stat"));
    file.open(QIODevice::ReadOnly);
    const QByteArray line = file.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    return QByteArray::number(getpid()) + ' ' + fields.value(19) + '\n';
}

} // namespace

class StalePreviewFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void aFolderOfThisProcessIsMarkedAndKept();
    void onlyFoldersOfGoneProcessesAreRemoved();
};

void StalePreviewFoldersTest::aFolderOfThisProcessIsMarkedAndKept() {
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    QString made;
    {
        const std::unique_ptr<QTemporaryDir> folder = pagimar::MakePreviewFolder(parent.path());
        QVERIFY(folder->isValid());
        made = folder->path();
        QVERIFY(QFileInfo(made).fileName().startsWith("pagimar-vista-"));
        QFile owner(folder->filePath(pagimar::kPreviewFolderOwnerFile));
        QVERIFY(owner.open(QIODevice::ReadOnly));
        QCOMPARE(owner.readAll(), OwnMark());
        QCOMPARE(pagimar::RemoveStalePreviewFolders(parent.path()), 0);
        QVERIFY(QFileInfo::exists(made));
    }
    // The folder goes with its object, as a temporary folder does.
    QVERIFY(!QFileInfo::exists(made));
}

void StalePreviewFoldersTest::onlyFoldersOfGoneProcessesAreRemoved() {
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString p = parent.path();
    const QByteArray own = OwnMark();
    const QByteArray gone = QByteArray::number(GonePid()) + " 12345\n";
    // This process's id with another start time: the id was taken by a new process since.
    const QByteArray reused = QByteArray::number(getpid()) + " 1\n";
    QTemporaryDir elsewhere;
    WriteText(elsewhere.filePath("guardado.txt"), "keep me");

    const struct {
        const char* what;
        std::function<QString()> make;
        bool removed;
    } cases[] = {
        {"a running window's", [&] { return LeftFolder(p, "pagimar-vista-aaaaaa", own); }, false},
        {"a killed window's", [&] { return LeftFolder(p, "pagimar-vista-bbbbbb", gone); }, true},
        {"an owner id taken by another process since",
         [&] { return LeftFolder(p, "pagimar-vista-cccccc", reused); }, true},
        {"unmarked and young (a start about to mark it)",
         [&] { return LeftFolder(p, "pagimar-vista-dddddd", QByteArray()); }, false},
        {"unmarked and old",
         [&] {
             const QString f = LeftFolder(p, "pagimar-vista-eeeeee", QByteArray());
             MakeOld(f);
             return f;
         },
         true},
        // Made where the start time could not be read: the id alone tells.
        {"a running process without a start time",
         [&] {
             return LeftFolder(p, "pagimar-vista-jjjjjj", QByteArray::number(getpid()) + " 0\n");
         },
         false},
        {"a gone process without a start time",
         [&] {
             return LeftFolder(p, "pagimar-vista-kkkkkk", QByteArray::number(GonePid()) + " 0\n");
         },
         true},
        {"an owner file that names nothing",
         [&] { return LeftFolder(p, "pagimar-vista-ffffff", "garbage"); }, false},
        {"another name", [&] { return LeftFolder(p, "outra-pasta-gggggg", gone); }, false},
        {"a file of the name",
         [&] {
             WriteText(p + "/pagimar-vista-hhhhhh", "a file");
             return p + "/pagimar-vista-hhhhhh";
         },
         false},
        {"a link of the name, to a folder elsewhere",
         [&] {
             QFile::link(elsewhere.path(), p + "/pagimar-vista-iiiiii");
             return elsewhere.filePath("guardado.txt");
         },
         false},
    };
    QStringList made;
    for (const auto& c : cases) {
        made << c.make();
    }
    int expected = 0;
    for (const auto& c : cases) {
        expected += c.removed ? 1 : 0;
    }
    QCOMPARE(pagimar::RemoveStalePreviewFolders(p), expected);
    for (qsizetype i = 0; i < made.size(); ++i) {
        QVERIFY2(QFileInfo::exists(made[i]) != cases[i].removed, cases[i].what);
    }
    // A second start finds nothing more to remove.
    QCOMPARE(pagimar::RemoveStalePreviewFolders(p), 0);
}

QTEST_APPLESS_MAIN(StalePreviewFoldersTest)
#include "stale_preview_folders_test.moc"
