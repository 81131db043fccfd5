// The open-picture dialog's file type filters against the picture format table: every row is
// offered, under its name, with exactly its extensions.
#include "picture/codec/picture_formats.h"
#include "ui/open_picture_dialog.h"

#include <QDir>
#include <QRegularExpression>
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

} // namespace

class OpenPictureDialogTest : public QObject {
    Q_OBJECT

private slots:
    void dialogOffersTheTableFilters();
    void everyRowHasItsOwnFilterWithExactlyItsExtensions();
    void firstFilterTakesEveryFormatAndTheLastEveryFile();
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

QTEST_MAIN(OpenPictureDialogTest)
#include "open_picture_dialog_test.moc"
