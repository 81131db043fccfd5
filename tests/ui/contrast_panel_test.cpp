// What the contrast badges say: each badge names its element, the ratio with a decimal comma,
// whether it is good and the minimum it is judged by, in its caption, tool tip and accessible
// name.
#include "ui/contrast_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using pagimar::ContrastFindings;
using pagimar::ContrastPanel;
using pagimar::RatioSummary;

// The findings are built by hand and shown in a real panel, whose labels are then read back by
// object name; no picture is measured. Qt Test runs the private slots as tests and takes the rows
// for a slot from the one with the same name plus "_data".
class ContrastPanelTest : public QObject {
    Q_OBJECT

private slots:
    void badgeSaysElementRatioVerdictAndMinimum_data();
    void badgeSaysElementRatioVerdictAndMinimum();
    void unreadPictureLeavesEveryBadgeUnmeasured();
};

namespace {

// The last test matches this order by index with its own list of element names. The names also
// carry meaning for the first test: the start tells the block, the end tells text from links.
const char* const kBadgeNames[] = {"ContrastePostsTexto", "ContrastePostsLinks",
                                   "ContrastePerfilTexto", "ContrastePerfilLinks"};

// Every text and link reads at 21:1 (black on white); the tests lower one of them.
ContrastFindings ClearFindings() {
    ContrastFindings findings;
    for (pagimar::BlockContrast* block : {&findings.report.posts, &findings.report.perfil}) {
        // The worst ratio comes first and the median second. The visited links are set as well, so
        // no ratio of the block stays at its default.
        block->text = block->link = block->visited = RatioSummary{21, 21};
    }
    return findings;
}

} // namespace

void ContrastPanelTest::badgeSaysElementRatioVerdictAndMinimum_data() {
    // Rows must give their values in this order and with these types, a string literal being taken
    // as a QString; QFETCH then finds the columns by name.
    QTest::addColumn<QString>("badge");
    QTest::addColumn<double>("worst");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("full");
    QTest::addColumn<bool>("passes");

    QTest::newRow("posts text, good")
        << "ContrastePostsTexto" << 12.63 << false << "Posts: texto 12,6:1 bom"
        << "Texto dos Posts: contraste 12,6:1, bom (mínimo 4,5:1)" << true;
    // Just under the minimum: shown cut, not rounded up to the minimum it misses.
    QTest::newRow("posts links, weak just under 4,5")
        << "ContrastePostsLinks" << 4.46 << false << "links 4,4:1 fraco"
        << "Links dos Posts: contraste 4,4:1, fraco (mínimo 4,5:1)" << false;
    // The minimum itself passes: 4.5 against 4.5 is good.
    QTest::newRow("profile text, good at the minimum")
        << "ContrastePerfilTexto" << 4.5 << false << "Perfil: texto 4,5:1 bom"
        << "Texto do Perfil: contraste 4,5:1, bom (mínimo 4,5:1)" << true;
    // Large text is judged against 3:1: a ratio weak for normal text is good for large text.
    QTest::newRow("profile links, large text, good")
        << "ContrastePerfilLinks" << 3.8 << true << "links 3,8:1 bom"
        << "Links do Perfil: contraste 3,8:1, bom (mínimo 3:1, texto grande)" << true;
    // Rounded, 2.97 would read 3,0 and seem to reach the minimum; cut, it reads 2,9 and agrees
    // with the verdict.
    QTest::newRow("posts text, large text, weak")
        << "ContrastePostsTexto" << 2.97 << true << "Posts: texto 2,9:1 fraco"
        << "Texto dos Posts: contraste 2,9:1, fraco (mínimo 3:1, texto grande)" << false;
}

void ContrastPanelTest::badgeSaysElementRatioVerdictAndMinimum() {
    QFETCH(QString, badge);
    QFETCH(double, worst);
    QFETCH(bool, large);
    QFETCH(QString, caption);
    QFETCH(QString, full);
    QFETCH(bool, passes);

    ContrastFindings findings = ClearFindings();
    const bool posts = badge.startsWith("ContrastePosts");
    // A reference, so the changes below land in the findings that the panel is given. For
    // "ContrastePostsLinks" the link ratio of the posts block is lowered.
    pagimar::BlockContrast& block = posts ? findings.report.posts : findings.report.perfil;
    block.largeText = large;
    (badge.endsWith("Texto") ? block.text : block.link) = RatioSummary{worst, 14.24};

    ContrastPanel panel;
    panel.ShowFindings(findings);
    QVERIFY(!panel.isHidden());

    auto* label = panel.findChild<QLabel*>(badge);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->accessibleName(), full);
    const QStringList tip = label->toolTip().split('\n');
    // The tip's first line repeats the accessible name and the second gives the median, 14.24 cut
    // to 14,2. value() gives an empty string for a missing line, so a short tip fails the check
    // without an index error.
    QCOMPARE(tip.value(0), full);
    QVERIFY2(tip.value(1).contains("mediana do bloco é 14,2:1"), qPrintable(label->toolTip()));
    QCOMPARE(label->property("passes").toBool(), passes);
    // The property keeps the ratio uncut: 4.46 here where the caption says 4,4.
    QCOMPARE(label->property("ratio").toDouble(), worst);

    // The lowered ratio shows on this badge alone.
    for (const char* name : kBadgeNames) {
        if (badge == QLatin1String(name)) {
            continue;
        }
        auto* other = panel.findChild<QLabel*>(name);
        QVERIFY(other != nullptr);
        QVERIFY2(other->text().endsWith(" 21,0:1 bom"), name);
        // Compared only up to the minimum, because largeText holds for the whole block and so can
        // change the minimum named by the block's other badge too. 21:1 passes either one.
        QVERIFY2(other->accessibleName().contains(": contraste 21,0:1, bom (mínimo "), name);
    }
}

void ContrastPanelTest::unreadPictureLeavesEveryBadgeUnmeasured() {
    ContrastPanel panel;
    ContrastFindings good = ClearFindings();
    // Colour 0 is black, a suggestion like another, and must not be taken for having none.
    good.suggestion = pagimar::TColor{0};
    panel.ShowFindings(good);
    // Seen enabled first, so that the last check shows the button being turned off, not one that
    // was never on.
    QVERIFY(panel.findChild<QPushButton*>("SugerirCor")->isEnabled());

    ContrastFindings failed;
    failed.error = "Não foi possível ler a imagem.";
    // The same panel is used again, so captions, tool tips and properties from the good findings
    // must be replaced and not linger.
    panel.ShowFindings(failed);
    const QString elements[] = {"Texto dos Posts", "Links dos Posts", "Texto do Perfil",
                                "Links do Perfil"};
    for (int i = 0; i < 4; ++i) {
        auto* label = panel.findChild<QLabel*>(kBadgeNames[i]);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), QString("\u2014"));
        QCOMPARE(label->accessibleName(), elements[i] + ": contraste não medido");
        QCOMPARE(label->toolTip(), QString("Não foi possível ler a imagem."));
        // The property must be absent, not false: an unmeasured badge is not a weak one.
        QVERIFY(!label->property("passes").isValid());
    }
    QVERIFY(!panel.findChild<QPushButton*>("SugerirCor")->isEnabled());
}

// Writes a main function with the application object that widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ContrastPanelTest)
#include "contrast_panel_test.moc"
