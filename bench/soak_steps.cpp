// The operations of the soak, each as a person does it through the window.
#include "soak_page.h"
#include "soak_run.h"
#include "soak_said.h"
#include "ui/browser_view.h"
#include "ui/design_form.h"
#include "ui/number_field_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEngineScript>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pagimar::soak {

namespace {

constexpr StepKind kStepKinds[] = {
    {Step::kNumber, "number fields", 28},
    {Step::kText, "texts", 10},
    {Step::kCheck, "check boxes", 7},
    {Step::kChoice, "choice boxes", 6},
    {Step::kPicker, "pickers", 6},
    {Step::kDrag, "drags", 9},
    {Step::kUndo, "undos", 10},
    {Step::kRedo, "redos", 7},
    {Step::kMode, "page switches", 5},
    {Step::kWidth, "width switches", 4},
    {Step::kPicture, "picture switches", 4},
    {Step::kPreview, "Pré-Visualizar", 4},
};

const char* const kWords[] = {"Meu",    "Blog",      "Diário",   "Café",   "Ação",
                              "Poesia", "São Paulo", "Notícias", "Ônibus", "Coração",
                              "Viagem", "Fotos",     "🌵",        "日記",   "Música",
                              "e",      "da",        "&",        "<b>",    "\"aspas\""};

// The buttons that open a picker: a colour dialog, or the title's font and then its colour.
const char* const kPickers[] = {"corbarra", "FonteTitulo", "SombraBto", "CorLink",    "FndLnk",
                                "CorVis",   "cortexto",    "CorBlocos", "BordaCorBto"};

} // namespace

std::span<const StepKind> Steps() {
    return kStepKinds;
}

bool Soak::MakePictures() {
    // Three pictures in two folders: a switch may stay in the folder or move to the other one.
    struct Made {
        const char* file;
        QSize size;
        const char* format;
    };
    const Made made[] = {{"a/retrato.jpg", {900, 650}, "JPEG"},
                         {"a/paisagem.png", {1200, 800}, "PNG"},
                         {"b/noite.jpg", {700, 500}, "JPEG"}};
    for (std::size_t i = 0; i < std::size(made); ++i) {
        const QString file = QDir(options_.folder).filePath(QString::fromLatin1(made[i].file));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage picture(made[i].size, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const int base = static_cast<int>(i) * 70;
                picture.setPixel(
                    x, y,
                    qRgb((base + x / 5) % 256, (90 + y / 4) % 256, (base + (x ^ y) / 9) % 256));
            }
        }
        if (!picture.save(file, made[i].format, 92)) {
            std::fprintf(stderr, "soak: cannot write %s\n", qPrintable(file));
            return false;
        }
        pictures_ << file;
    }
    return true;
}

bool Soak::Do(Step step) {
    switch (step) {
    case Step::kNumber:
        return TypeNumber();
    case Step::kText:
        return TypeText();
    case Step::kCheck:
        return ToggleCheck();
    case Step::kChoice:
        return ChangeChoice();
    case Step::kPicker:
        return UsePicker();
    case Step::kDrag:
        return DragBlock();
    case Step::kUndo:
    case Step::kRedo: {
        QAction* action = Action(step == Step::kUndo ? "Desfazer" : "Refazer");
        if (!action->isEnabled()) {
            return false;
        }
        action->trigger();
        return true;
    }
    case Step::kMode:
        Action(Chance(50) ? "PaginaModerna" : "PaginaClassica")->trigger();
        return true;
    case Step::kWidth:
        Action(Chance(50) ? "LarguraCelular" : "LarguraComputador")->trigger();
        return true;
    case Step::kPicture:
        return SwitchPicture((CurrentPicture() + 1 + Pick(pictures_.size() - 1)) %
                             pictures_.size());
    case Step::kPreview: {
        ShowPage(4);
        QTest::mouseClick(window_.form()->Button("PreviewBtn"), Qt::LeftButton);
        return true;
    }
    }
    return false;
}

bool Soak::TypeNumber() {
    const std::vector<NumberFieldEdit*> fields = Controls<NumberFieldEdit>();
    NumberFieldEdit* field = fields[Pick(static_cast<int>(fields.size()))];
    if (!field->isEnabled()) {
        return false;
    }
    const NumberFieldLimits& limits = field->Limits();
    ShowPage(PageOf(field));
    field->setFocus();
    if (Chance(20)) {
        // The field's own arrows, a few steps.
        const int steps = 1 + Pick(4);
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(field, Chance(50) ? Qt::Key_Up : Qt::Key_Down);
        }
        return true;
    }
    // Now and then a little past the limits, which leaving the field puts back.
    const int span = limits.max - limits.min;
    const int value = limits.min - span / 20 + Pick(span + span / 10 + 1);
    field->selectAll();
    QTest::keyClicks(field, QString::number(value));
    return true;
}

bool Soak::TypeText() {
    std::vector<QLineEdit*> texts;
    for (const char* name : {"titulopag", "PostsName", "PerfilName"}) {
        if (auto* text = window_.form()->findChild<QLineEdit*>(QString::fromLatin1(name))) {
            texts.push_back(text);
        }
    }
    QLineEdit* text = texts[Pick(static_cast<int>(texts.size()))];
    ShowPage(PageOf(text));
    text->setFocus();
    if (Chance(30) && !text->text().isEmpty()) {
        // A few letters taken back.
        const int count = 1 + Pick(std::min<int>(5, text->text().size()));
        text->end(false);
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(text, Qt::Key_Backspace);
        }
        return true;
    }
    QString words;
    const int count = 1 + Pick(3);
    for (int i = 0; i < count; ++i) {
        words += (i > 0 ? QStringLiteral(" ") : QString()) +
                 QString::fromUtf8(kWords[Pick(static_cast<int>(std::size(kWords)))]);
    }
    Type(*text, words.left(30));
    return true;
}

void Soak::Type(QLineEdit& text, const QString& words) {
    text.selectAll();
    // One key a character; the test keyboard knows only ASCII, so the others come as the text
    // of a key it has no name for, as an input method sends them.
    for (const char32_t character : words.toUcs4()) {
        const QString typed = QString::fromUcs4(&character, 1);
        if (character < 0x80) {
            QTest::keyClick(&text, static_cast<char>(character));
        } else {
            QTest::sendKeyEvent(QTest::Click, &text, Qt::Key_unknown, typed, Qt::NoModifier);
        }
    }
}

bool Soak::ToggleCheck() {
    const std::vector<QCheckBox*> boxes = Controls<QCheckBox>();
    QCheckBox* box = boxes[Pick(static_cast<int>(boxes.size()))];
    ShowPage(PageOf(box));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    return true;
}

bool Soak::ChangeChoice() {
    const std::vector<QComboBox*> boxes = Controls<QComboBox>();
    return ChangeChoice(*boxes[Pick(static_cast<int>(boxes.size()))]);
}

bool Soak::ChangeChoice(QComboBox& choice) {
    QComboBox* box = &choice;
    ShowPage(PageOf(box));
    box->setFocus();
    // Keys, as a person uses a closed box: each one is a choice.
    const int keys = 1 + Pick(3);
    const Qt::Key key = Chance(50) ? Qt::Key_Down : Qt::Key_Up;
    for (int i = 0; i < keys; ++i) {
        QTest::keyClick(box, key);
    }
    return true;
}

bool Soak::UsePicker() {
    return UsePicker(kPickers[Pick(static_cast<int>(std::size(kPickers)))]);
}

bool Soak::UsePicker(const char* name) {
    QPushButton* button = window_.form()->Button(name);
    ShowPage(PageOf(button));
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool Soak::FindDragSpot(const char*& selector, QPoint& from) {
    BrowserView& view = *window_.webBrowser();
    QWidget* page = view.focusProxy();
    const bool modern = Live().Mode() == PreviewMode::kModern;
    const char* const classic[] = {"#postagem", "#perfil", "#pagimar-title-handle"};
    const char* const standards[] = {".pagimar-posts", ".pagimar-perfil", "#pagimar-title-handle"};
    // Where the block is in the view; only a block placed at its pixels drags (not the column
    // a phone-wide page stacks). `scroll`: first brought into sight, as a person scrolls to it.
    auto boxOf = [&](const char* name, bool scroll) {
        const QStringList box =
            Script(view, QStringLiteral("(function () { var e = document.querySelector('%1');"
                                        " if (!e) return ''; var style = getComputedStyle(e);"
                                        " if (style.display === 'none' ||"
                                        "     style.position !== 'absolute') return '';"
                                        " if (%2) e.scrollIntoView({block: 'center',"
                                        "                           inline: 'center'});"
                                        " var r = e.getBoundingClientRect();"
                                        " return [r.left, r.top,"
                                        "  r.left + e.clientLeft + e.clientWidth,"
                                        "  r.top + e.clientTop + e.clientHeight].join(' ');"
                                        " })()")
                             .arg(QString::fromLatin1(name), scroll ? "true" : "false"))
                .value_or(QVariant())
                .toString()
                .split(' ');
        // From its top left to where its content ends: the block's scroll bars, beyond,
        // scroll it.
        return box.size() == 4 ? QRectF(QPointF(box[0].toDouble(), box[1].toDouble()),
                                        QPointF(box[2].toDouble(), box[3].toDouble()))
                               : QRectF();
    };
    // A spot where the block itself is under the mouse, not something over it (the other
    // block, the title picture, a mark), nor a frame in it (the music player, which takes a
    // press as its own): what is pressed there is what a person would drag.
    auto onTop = [&](const char* name, QPoint at) {
        return Script(view, QStringLiteral("(function () { var b = document.querySelector('%1');"
                                           " var e = document.elementFromPoint(%2, %3);"
                                           " return !!(b && e && b.contains(e)) &&"
                                           " !/^(EMBED|OBJECT|IFRAME)$/.test(e.tagName); })()")
                                .arg(QString::fromLatin1(name))
                                .arg(at.x())
                                .arg(at.y()))
            .value_or(QVariant(false))
            .toBool();
    };
    const int first = Pick(3);
    for (int i = 0; i < 3; ++i) {
        selector = (modern ? standards : classic)[(first + i) % 3];
        // The part of the block the view shows, away from its edges (which scroll a drag).
        const QRect inside = page->rect().adjusted(50, 50, -50, -50);
        QRectF block = boxOf(selector, false);
        if (!block.isEmpty() && !inside.contains(block.center().toPoint())) {
            block = boxOf(selector, true);
            QTest::qWait(100);
        }
        const QRect shown = block.toAlignedRect().intersected(inside);
        if (shown.width() < 12 || shown.height() < 12) {
            continue;
        }
        const bool title = std::strcmp(selector, "#pagimar-title-handle") == 0;
        for (int attempt = 0; attempt < 4; ++attempt) {
            from = QPoint(shown.left() + 2 + Pick(shown.width() - 10),
                          shown.top() + 2 + Pick(shown.height() - 4));
            // A block's right edge (inside its scroll bar) sizes it; the title only moves.
            if (!title && Chance(25) && inside.contains(QPoint(qRound(block.right()) - 3, 60))) {
                from.setX(qRound(block.right()) - 3);
            }
            if (onTop(selector, from)) {
                return true;
            }
        }
    }
    return false;
}

bool Soak::DragBlock() {
    // The person waits for the page to show before taking a block.
    if (!Quiet()) {
        return false;
    }
    BrowserView& view = *window_.webBrowser();
    QWidget* page = view.focusProxy();
    const char* selector = nullptr;
    QPoint from;
    if (page == nullptr || !FindDragSpot(selector, from)) {
        ++dragsSkipped_;
        return false;
    }
    // The view's drag script runs on every page with blocks, in a world of its own.
    if (!Script(view, QStringLiteral("typeof window.pagimarPlaceTitle === 'function'"), 5000,
                QWebEngineScript::ApplicationWorld)
             .value_or(QVariant(false))
             .toBool()) {
        faults_ << QStringLiteral("operation %1: the page shown has blocks, but its drag script "
                                  "does not run")
                       .arg(operation.load());
        return false;
    }
    const QPoint to(std::clamp(from.x() + Pick(241) - 120, 50, page->width() - 50),
                    std::clamp(from.y() + Pick(161) - 80, 50, page->height() - 50));
    QString missed;
    if (!Drag(view, from, to, missed)) {
        // Where the press was on the block: its box, and how much of it is its own scroll bar.
        missed +=
            QStringLiteral("; the block then: ") +
            Script(view, QStringLiteral("(function () { var e = document.querySelector('%1');"
                                        " if (!e) return 'gone'; var r ="
                                        " e.getBoundingClientRect(); return 'left ' +"
                                        " r.left + ', right ' + r.right + ', scroll bar ' +"
                                        " (e.offsetWidth - e.clientWidth) + ' px, overflow ' +"
                                        " getComputedStyle(e).overflowY; })()")
                             .arg(QString::fromLatin1(selector)))
                .value_or(QVariant())
                .toString();
        faults_ << QStringLiteral("operation %1: a drag from %2,%3 to %4,%5 of %6: the page missed "
                                  "the %7")
                       .arg(operation.load())
                       .arg(from.x())
                       .arg(from.y())
                       .arg(to.x())
                       .arg(to.y())
                       .arg(QString::fromLatin1(selector), missed);
        return false;
    }
    return true;
}

bool Soak::SwitchPicture(int index) {
    pilot_.PlanPicture(pictures_[index]);
    ShowPage(0);
    QTest::mouseClick(window_.form()->Button("ImgTopo"), Qt::LeftButton);
    if (CurrentPicture() != index) {
        faults_ << QStringLiteral("the picture %1 was not taken").arg(pictures_[index]);
        return false;
    }
    return true;
}

std::optional<Step> Soak::FirstUse(int index) {
    // Every picker, both pages and both widths, every picture, every choice box, the strip
    // under the picture, each kind of word in the title, a drag, "Pré-Visualizar", undo, redo.
    const int pickers = static_cast<int>(std::size(kPickers));
    if (index < pickers) {
        UsePicker(kPickers[index]);
        return Step::kPicker;
    }
    index -= pickers;
    const std::vector<QComboBox*> boxes = Controls<QComboBox>();
    if (index < static_cast<int>(boxes.size())) {
        ChangeChoice(*boxes[static_cast<std::size_t>(index)]);
        return Step::kChoice;
    }
    index -= static_cast<int>(boxes.size());
    switch (index) {
    case 0:
    case 1:
        Action(index == 0 ? "PaginaModerna" : "PaginaClassica")->trigger();
        return Step::kMode;
    case 2:
    case 3:
        Action(index == 2 ? "LarguraCelular" : "LarguraComputador")->trigger();
        return Step::kWidth;
    case 4:
    case 5:
    case 6:
        SwitchPicture((index - 3) % static_cast<int>(pictures_.size()));
        return Step::kPicture;
    case 7: {
        auto* strip = window_.form()->findChild<QCheckBox*>(QStringLiteral("comfundo"));
        ShowPage(PageOf(strip));
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(6, strip->height() / 2));
        return Step::kCheck;
    }
    case 8: {
        // Every word once: the stamp finds a face for each script the words are in.
        auto* title = window_.form()->findChild<QLineEdit*>(QStringLiteral("titulopag"));
        ShowPage(PageOf(title));
        title->setFocus();
        QStringList words;
        for (const char* word : kWords) {
            words << QString::fromUtf8(word);
        }
        Type(*title, words.join(' '));
        return Step::kText;
    }
    case 9:
        DragBlock();
        return Step::kDrag;
    case 10:
        Do(Step::kPreview);
        return Step::kPreview;
    case 11:
        Do(Step::kUndo);
        return Step::kUndo;
    case 12:
        Do(Step::kRedo);
        return Step::kRedo;
    default:
        return std::nullopt;
    }
}

} // namespace pagimar::soak
