// The open-picture dialog's file type filters against the picture format table: every row is
// offered, under its name, with exactly its extensions. The folder a first dialog starts in, and
// the size its preview states.
#include "picture/codec/picture_formats.h"
#include "picture/codec/picture_loader.h"
#include "ui/open_picture_dialog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The patterns between the parentheses of a filter, "Imagens PNG (*.png)" -> {"*.png"}.
QStringList PatternsOf(const QString& filter) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\(([^()]*)\\)$")).match(filter);
    return match.hasMatch() ? match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                            : QStringList();
}

bool Matches(const QString& filter, const QString& file) {
    return QDir::match(PatternsOf(filter), file);
}

// A JPEG of `size` as stored, with an Exif block that records `orientation` (a camera's).
bool WriteJpegWithOrientation(const QString& file, QSize size, int orientation) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(qRgb(90, 140, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "JPEG")) {
        return false;
    }
    // APP1: "Exif\0\0", a big-endian TIFF header, one directory with the orientation tag.
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    exif.append(char(0)).append(char(orientation)).append(QByteArray(2, '\0'));
    exif.append(QByteArray(4, '\0')); // no next directory
    QByteArray app1("\xff\xe1", 2);
    const int length = static_cast<int>(exif.size()) + 2;
    app1.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    jpeg.insert(2, app1); // right after the start-of-image marker
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size();
}

// Puts an environment variable back as it was when the test leaves.
class EnvironmentChange {
public:
    EnvironmentChange(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvironmentChange() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

class OpenPictureDialogTest : public QObject {
    Q_OBJECT

private slots:
    void dialogOffersTheTableFilters();
    void everyRowHasItsOwnFilterWithExactlyItsExtensions();
    void firstFilterTakesEveryFormatAndTheLastEveryFile();
    void aFirstDialogStartsAmongThePersonsPictures();
    void thePreviewStatesTheSizeTurnedUpright_data();
    void thePreviewStatesTheSizeTurnedUpright();
};

void OpenPictureDialogTest::dialogOffersTheTableFilters() {
    pagimar::OpenPictureDialog dialog;
    QCOMPARE(dialog.nameFilters(), pagimar::PictureNameFilters());
    // The dialog starts on the filter of every picture format.
    QCOMPARE(dialog.selectedNameFilter(), pagimar::PictureNameFilters().first());
}

void OpenPictureDialogTest::everyRowHasItsOwnFilterWithExactlyItsExtensions() {
    const QStringList filters = pagimar::PictureNameFilters();
    const auto formats = pagimar::PictureFormats();
    // One filter for all, one per row, one for every file.
    QCOMPARE(filters.size(), static_cast<qsizetype>(formats.size()) + 2);
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const pagimar::PictureFormat& format = formats[i];
        const QString filter = filters[static_cast<qsizetype>(i) + 1];
        QVERIFY2(filter.startsWith(QStringLiteral("Imagens ") + FromView(format.name) +
                                   QStringLiteral(" (")),
                 qPrintable(filter));
        QStringList expected;
        for (std::string_view extension : format.extensions) {
            expected << QStringLiteral("*.") + FromView(extension);
        }
        QCOMPARE(PatternsOf(filter), expected);
        // A file of this row's kind matches its filter, in any letter case, and no other row's.
        for (std::string_view extension : format.extensions) {
            const QString file = QStringLiteral("LOGO.") + FromView(extension).toUpper();
            QVERIFY2(Matches(filter, file), qPrintable(file));
            for (std::size_t j = 0; j < formats.size(); ++j) {
                if (j != i) {
                    QVERIFY2(!Matches(filters[static_cast<qsizetype>(j) + 1], file),
                             qPrintable(file));
                }
            }
        }
    }
}

void OpenPictureDialogTest::firstFilterTakesEveryFormatAndTheLastEveryFile() {
    const QStringList filters = pagimar::PictureNameFilters();
    const QString all = filters.first();
    QStringList names;
    QStringList patterns;
    for (const pagimar::PictureFormat& format : pagimar::PictureFormats()) {
        names << FromView(format.name);
        QVERIFY2(all.contains(FromView(format.name)), qPrintable(all));
        for (std::string_view extension : format.extensions) {
            patterns << QStringLiteral("*.") + FromView(extension);
        }
    }
    QCOMPARE(PatternsOf(all), patterns);
    QVERIFY(!Matches(all, QStringLiteral("notes.txt")));
    // The names are listed as a sentence: "Imagens JPEG, PNG, GIF e WebP (...)".
    if (names.size() > 1) {
        QVERIFY2(all.contains(QStringLiteral(" e ") + names.last() + QStringLiteral(" (")),
                 qPrintable(all));
    }
    QCOMPARE(filters.last(), QStringLiteral("Todos os arquivos (*)"));
    QVERIFY(Matches(filters.last(), QStringLiteral("notes.txt")));
}

void OpenPictureDialogTest::aFirstDialogStartsAmongThePersonsPictures() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const EnvironmentChange homeChange("HOME", QFile::encodeName(home.path()));
    // No user-dirs.dirs there: the pictures folder is ~/Pictures.
    const EnvironmentChange configChange("XDG_CONFIG_HOME",
                                         QFile::encodeName(home.filePath(".config")));
    {
        // Without a pictures folder, the home folder.
        pagimar::OpenPictureDialog dialog;
        QCOMPARE(dialog.directory().absolutePath(), QDir(home.path()).absolutePath());
    }
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
    pagimar::OpenPictureDialog dialog;
    QCOMPARE(dialog.directory().absolutePath(), QDir(home.filePath("Pictures")).absolutePath());
    // A dialog that starts on the last picture starts in its folder.
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("fotos")));
    const QString last = home.filePath(QStringLiteral("fotos/ultima.jpg"));
    QVERIFY(WriteJpegWithOrientation(last, {40, 30}, 1));
    dialog.Preselect(last);
    QCOMPARE(dialog.directory().absolutePath(), QDir(home.filePath("fotos")).absolutePath());
}

void OpenPictureDialogTest::thePreviewStatesTheSizeTurnedUpright_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("upright");
    QTest::addColumn<QString>("caption");
    QTest::newRow("as stored") << 1 << QSize(400, 300) << QStringLiteral("400 x 300 px");
    QTest::newRow("turned half way") << 3 << QSize(400, 300) << QStringLiteral("400 x 300 px");
    QTest::newRow("a quarter clockwise") << 6 << QSize(300, 400) << QStringLiteral("300 x 400 px");
    QTest::newRow("a quarter back") << 8 << QSize(300, 400) << QStringLiteral("300 x 400 px");
}

void OpenPictureDialogTest::thePreviewStatesTheSizeTurnedUpright() {
    QFETCH(int, orientation);
    QFETCH(QSize, upright);
    QFETCH(QString, caption);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("foto.jpg"));
    QVERIFY(WriteJpegWithOrientation(file, {400, 300}, orientation));
    // The program itself turns it so: the size stated is the one it will use.
    const pagimar::Bitmap used = pagimar::LoadPicture(file.toStdString());
    QCOMPARE(QSize(used.Width(), used.Height()), upright);
    pagimar::OpenPictureDialog dialog;
    dialog.Preselect(file);
    QCOMPARE(dialog.PreviewPictureSize(), upright);
    QCOMPARE(dialog.PreviewCaption(), caption);
}

QTEST_MAIN(OpenPictureDialogTest)
#include "open_picture_dialog_test.moc"
