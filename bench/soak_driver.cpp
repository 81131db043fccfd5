// The real window under a long run of random work, as a busy person would give it: number
// fields typed, texts, check boxes, choice boxes, colour and font pickers, blocks dragged with
// the mouse in the view, undo and redo, the page shown as the classic or the modern one, as wide
// as a computer or a phone, "Pré-Visualizar", and other pictures chosen through the open-picture
// dialog. Seeded: the same seed makes the same choices. Three checks:
//   - nothing crashed and the program said no warning (Qt's messages, the pages' console);
//   - the memory after the run is within 10 % of the memory after the first 200 operations;
//   - the files the window wrote last are byte for byte those pagimar-cli writes for the final
//     design (the classic preview; and the modern page against the site export).
// Run by bench/soak.sh under a virtual X server.
//
//   soak_driver --cli PAGIMAR_CLI [--seed N] [--operations N] [--first N] FOLDER
#include "design/design_file.h"
#include "settings/number_field.h"
#include "ui/browser_view.h"
#include "ui/design_form.h"
#include "ui/live_preview.h"
#include "ui/main_window.h"
#include "ui/number_field_edit.h"
#include "ui/open_picture_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <sys/types.h>
#include <vector>

namespace {

using pagimar::TZuzodored;

struct Options {
    quint64 seed = 0;
    int operations = 2000;
    int first = 200;
    QString cli;
    QString folder;
};

// ---- what the program says ----

struct Said {
    QMutex mutex;
    int warnings = 0;       // qWarning, qCritical, qFatal from anywhere in the program
    int consoleFaults = 0;  // the pages' console at warning or error level ("js:")
    int consoleNotes = 0;   // the pages' console below that
    int errorPageNotes = 0; // the browser's own error page's notice, see ErrorPageNotice
    QStringList firstFew;
};
Said said;
// The operation going on, counted from 1, and its kind, for the messages.
std::atomic<int> operation{0};
std::atomic<const char*> doing{"start"};

// The classic page carries <embed src="musica.mid"> for the person's own music file. Without
// one, the browser shows its own error page inside the embed, and that page's script logs
// this notice to the console: the browser's, for a file the person did not add, not the
// program's. A failed load of the page itself is caught apart (loadingChanged).
bool ErrorPageNotice(const QMessageLogContext& context, const QString& text) {
    return QByteArray(context.file).startsWith("chrome-error://") &&
           text == QLatin1String("crbug/1173575, non-JS module files deprecated.");
}

void Listen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool console = context.category != nullptr && std::strcmp(context.category, "js") == 0;
    const bool fault = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    {
        QMutexLocker lock(&said.mutex);
        if (console && ErrorPageNotice(context, text)) {
            said.errorPageNotes += 1;
        } else {
            if (console) {
                (fault ? said.consoleFaults : said.consoleNotes) += 1;
            } else if (fault) {
                said.warnings += 1;
            }
            if ((fault || console) && said.firstFew.size() < 20) {
                // A console line carries the page's address and line as its place.
                const QString when = QStringLiteral("operation %1 (%2)")
                                         .arg(operation.load())
                                         .arg(QString::fromUtf8(doing.load()));
                said.firstFew << (console ? QStringLiteral("%1: js: %2 (%3:%4)")
                                                .arg(when, text, QString::fromUtf8(context.file))
                                                .arg(context.line)
                                          : QStringLiteral("%1: %2").arg(when, text));
            }
        }
    }
    std::fprintf(stderr, "%s%s\n", console ? "js: " : "", qPrintable(text));
    if (type == QtFatalMsg) {
        std::abort();
    }
}

// ---- memory ----

// A "Key:   N kB" line of a /proc file, in kB; -1 when it cannot be read.
long ProcKb(const QString& file, const char* key) {
    QFile proc(file);
    if (!proc.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : proc.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// The program's process and every process under it (the web engine's).
std::vector<qint64> ProcessTree() {
    std::map<qint64, std::vector<qint64>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1) {
            children[rest[1].toLongLong()].push_back(pid);
        }
    }
    std::vector<qint64> tree{QCoreApplication::applicationPid()};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (qint64 child : children[tree[i]]) {
            tree.push_back(child);
        }
    }
    return tree;
}

struct Memory {
    long heapKb = -1;    // what the window's process holds from malloc now (mallinfo2)
    long rssKb = -1;     // the window's process alone
    long anonKb = -1;    // of that, what no file backs (the code of libraries is file backed)
    long treePssKb = -1; // the window's process and the web engine's, shared pages split
    int processes = 0;
};

Memory MeasureMemory() {
    Memory memory;
    const struct mallinfo2 heap = mallinfo2();
    memory.heapKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    memory.rssKb = ProcKb(QStringLiteral("/proc/self/status"), "VmRSS");
    memory.anonKb = ProcKb(QStringLiteral("/proc/self/status"), "RssAnon");
    long total = 0;
    for (qint64 pid : ProcessTree()) {
        const long pss = ProcKb(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss");
        if (pss < 0) {
            return memory; // a process that cannot be read leaves the sum unknown
        }
        total += pss;
        ++memory.processes;
    }
    memory.treePssKb = total;
    return memory;
}

// The least of five looks a second apart, field by field: the web engine gives back what its
// pages no longer use when it gets round to it, and a look in between would count it.
Memory LeastMemory() {
    Memory least = MeasureMemory();
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(1000);
        const Memory now = MeasureMemory();
        least.heapKb = std::min(least.heapKb, now.heapKb);
        least.rssKb = std::min(least.rssKb, now.rssKb);
        least.anonKb = std::min(least.anonKb, now.anonKb);
        if (now.treePssKb >= 0 && (least.treePssKb < 0 || now.treePssKb < least.treePssKb)) {
            least.treePssKb = now.treePssKb;
            least.processes = now.processes;
        }
    }
    return least;
}

// ---- waiting ----

// Runs the event loop until `done` holds or `timeoutMs` passed; false on the timeout.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

// ---- the page in the view ----

// Runs `script` in the view's page; nothing when it did not answer in time (a page that changes
// meanwhile may never answer). The answer goes to state the callback owns.
std::optional<QVariant> Script(QWebEngineView& view, const QString& script, int timeoutMs = 5000,
                               quint32 world = QWebEngineScript::MainWorld) {
    auto answer = std::make_shared<std::optional<QVariant>>();
    view.page()->runJavaScript(script, world, [answer](const QVariant& value) { *answer = value; });
    if (!WaitFor([&] { return answer->has_value(); }, timeoutMs)) {
        return std::nullopt;
    }
    return *answer;
}

// From now on the page notes the last mouse event it saw.
bool WatchMouse(QWebEngineView& view) {
    return Script(view,
                  QStringLiteral("if (!window.soakWatch) { window.soakWatch = true;"
                                 " ['mousemove', 'mousedown', 'mouseup'].forEach(function (t) {"
                                 "  window.addEventListener(t, function (e) {"
                                 "   window.soakMouse = [e.type, e.clientX, e.clientY, e.buttons]"
                                 "    .join(' '); }, true); }); }"
                                 " window.soakMouse = ''; true"))
        .has_value();
}

// Waits until the last mouse event the page saw is a `type` at `at` with `buttons` held.
bool PageSaw(QWebEngineView& view, const char* type, QPoint at, int buttons) {
    const QString expected =
        QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(type)).arg(at.x()).arg(at.y()).arg(buttons);
    return WaitFor(
        [&] {
            const std::optional<QVariant> seen =
                Script(view, QStringLiteral("window.soakMouse || ''"), 1000);
            return seen && seen->toString() == expected;
        },
        15000);
}

// Drags with the left button from `from` to `to` (view pixels) in eight steps, each sent once
// the page has seen the one before, as a person's hand goes. False when
// the page had missed a step; `missed` then names it.
bool Drag(QWebEngineView& view, QPoint from, QPoint to, QString& missed) {
    QWidget* page = view.focusProxy();
    if (page == nullptr || !WatchMouse(view)) {
        missed = QStringLiteral("the page's listener");
        return false;
    }
    auto saw = [&](const char* type, QPoint at, int buttons) {
        if (PageSaw(view, type, at, buttons)) {
            return true;
        }
        missed = QStringLiteral("%1 at %2,%3 (the page saw: %4)")
                     .arg(QLatin1String(type))
                     .arg(at.x())
                     .arg(at.y())
                     .arg(Script(view, QStringLiteral("window.soakMouse || ''"))
                              .value_or(QVariant())
                              .toString());
        return false;
    };
    // The pointer comes from beside the spot, so that its arrival is a move the page sees.
    const QPoint beside = from + QPoint(from.x() < page->width() / 2 ? 7 : -7, 7);
    for (const QPoint spot : {beside, from}) {
        QTest::mouseMove(page, spot);
        if (!saw("mousemove", spot, 0)) {
            return false;
        }
    }
    QTest::mousePress(page, Qt::LeftButton, {}, from);
    if (!saw("mousedown", from, 1)) {
        QTest::mouseRelease(page, Qt::LeftButton, {}, from);
        return false;
    }
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        const QPoint step = from + (to - from) * i / kSteps;
        QTest::mouseMove(page, step);
        if (!saw("mousemove", step, 1)) {
            QTest::mouseRelease(page, Qt::LeftButton, {}, step);
            return false;
        }
    }
    QTest::mouseRelease(page, Qt::LeftButton, {}, to);
    return saw("mouseup", to, 0);
}

// Answers every modal window as the soak's person would: the open-picture dialog takes the
// picture planned, a colour or font picker a random choice (now and then cancelled). A message
// box is a fault of the program under this work: its text is kept and it is closed.
class Pilot : public QObject {
public:
    Pilot(std::mt19937_64& random, QWidget& window) : random_(random), window_(window) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
        timer_.start();
        nativeDrag_.setInterval(200);
        connect(&nativeDrag_, &QTimer::timeout, this, [this] { EndNativeDrag(); });
        nativeDrag_.start();
    }
    // Drags the browser itself began (a picture taken with the mouse), each cancelled.
    int NativeDrags() const { return nativeDrags_; }
    void PlanPicture(const QString& file) { picture_ = file; }
    const QStringList& Boxes() const { return boxes_; }
    int Answered() const { return answered_; }

private:
    int Pick(int below) { return static_cast<int>(random_() % static_cast<quint64>(below)); }

    // A drag of the browser's own (a picture, a selection) waits for the display's own mouse
    // release, which the soak's synthetic mouse never sends: it is cancelled with Esc, as a
    // person would, and counted.
    void EndNativeDrag() {
        if (window_.findChildren<QDrag*>().isEmpty()) {
            return;
        }
        ++nativeDrags_;
        std::fprintf(stderr,
                     "soak: operation %d (%s): the browser began a drag of its own; "
                     "cancelled\n",
                     operation.load(), doing.load());
        QTest::keyClick(&window_, Qt::Key_Escape);
    }

    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        ++answered_;
        if (auto* chooser = qobject_cast<pagimar::OpenPictureDialog*>(modal)) {
            chooser->selectFile(picture_);
            static_cast<QDialog*>(chooser)->accept();
        } else if (auto* colour = qobject_cast<QColorDialog*>(modal)) {
            if (Pick(10) == 0) {
                colour->reject();
                return;
            }
            colour->setCurrentColor(QColor(Pick(256), Pick(256), Pick(256)));
            colour->accept();
        } else if (auto* font = qobject_cast<QFontDialog*>(modal)) {
            static const char* const kFaces[] = {"Liberation Sans", "Liberation Serif",
                                                 "DejaVu Sans", "Liberation Mono"};
            font->setCurrentFont(QFont(QString::fromLatin1(kFaces[Pick(4)]), 10 + Pick(31)));
            font->accept();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            input->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes_ << box->text();
            std::fprintf(stderr, "soak: a message box: %s\n", qPrintable(box->text()));
            box->accept();
        } else {
            boxes_ << modal->objectName();
            modal->close();
        }
    }

    std::mt19937_64& random_;
    QWidget& window_;
    QTimer timer_;
    QTimer nativeDrag_;
    int nativeDrags_ = 0;
    QString picture_;
    QStringList boxes_;
    int answered_ = 0;
};

// ---- the run ----

enum class Step {
    kNumber,
    kText,
    kCheck,
    kChoice,
    kPicker,
    kDrag,
    kUndo,
    kRedo,
    kMode,
    kWidth,
    kPicture,
    kPreview,
};

struct StepKind {
    Step step;
    const char* name;
    int weight;
};

constexpr StepKind kSteps[] = {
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

class Soak {
public:
    Soak(const Options& options, TZuzodored& window)
        : options_(options), window_(window), random_(options.seed), pilot_(random_, window) {}

    int Run();

private:
    int Pick(int below) { return static_cast<int>(random_() % static_cast<quint64>(below)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    pagimar::LivePreview& Live() { return *window_.livePreview(); }
    bool Quiet(int timeoutMs = 120000);
    bool loading_ = false; // the view is loading a page
    int viewEvents_ = 0;   // loads started and ended, pages shown in place
    bool Settled();
    void ShowPage(int page) { window_.form()->setCurrentIndex(page); }
    template <typename T> std::vector<T*> Controls() {
        const QList<T*> found = window_.form()->findChildren<T*>();
        return std::vector<T*>(found.begin(), found.end());
    }
    QAction* Action(const char* name) {
        return window_.findChild<QAction*>(QString::fromLatin1(name));
    }
    int PageOf(const QWidget* control) const;
    // Which of the soak's pictures the window has now (an undo may have brought back another).
    int CurrentPicture() const {
        return static_cast<int>(
            pictures_.indexOf(QString::fromStdString(window_.program().PictureFile().string())));
    }
    bool MakePictures();
    bool Do(Step step);
    bool TypeNumber();
    bool TypeText();
    bool ToggleCheck();
    bool ChangeChoice();
    bool UsePicker();
    bool DragBlock();
    // A block of the page shown to drag (brought into sight) and a spot on it.
    bool FindDragSpot(const char*& selector, QPoint& from);
    bool SwitchPicture(int index);
    bool Normalise();
    bool CompareFiles(const QString& ours, const QString& theirs, const QString& skip, int& same,
                      int& total);
    bool CheckClassicFiles(const QString& design);
    bool CheckModernFiles(const QString& design);
    bool RunCli(const QStringList& arguments);

    const Options& options_;
    TZuzodored& window_;
    std::mt19937_64 random_;
    Pilot pilot_;
    QStringList pictures_;
    std::map<Step, int> done_;
    int dragsSkipped_ = 0;
    int crashes_ = 0;
    QStringList faults_;
    QStringList notes_;
};

bool Soak::Quiet(int timeoutMs) {
    auto idle = [this] {
        return !window_.program().Busy() && Live().Idle() && !Live().Running() && !loading_ &&
               QApplication::activeModalWidget() == nullptr;
    };
    // Idle, and still so a moment later with nothing shown meanwhile: a run that has just
    // ended may have asked the view for a page whose load has not begun yet.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (!WaitFor(idle, static_cast<int>(timeoutMs - clock.elapsed()))) {
            break;
        }
        const int shown = viewEvents_;
        QTest::qWait(100);
        if (idle() && viewEvents_ == shown) {
            return true;
        }
    }
    faults_ << QStringLiteral("operation %1: the preview never came to rest").arg(operation.load());
    return false;
}

// Quiet, and still quiet a moment later with the files unchanged: whatever the window writes
// in the background has been written.
bool Soak::Settled() {
    auto state = [this] {
        QByteArray all;
        const QString folder = QString::fromStdString(window_.program().OutputFolder().string());
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo info(files.next());
            all += info.filePath().toUtf8() + ' ' +
                   QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
                   QByteArray::number(info.size()) + '\n';
        }
        return all;
    };
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (!Quiet()) {
            return false;
        }
        const QByteArray before = state();
        QTest::qWait(300);
        if (Quiet() && state() == before) {
            return true;
        }
    }
    faults_ << QStringLiteral("the files never stopped changing");
    return false;
}

int Soak::PageOf(const QWidget* control) const {
    for (int page = 0; page < window_.form()->count(); ++page) {
        if (window_.form()->widget(page)->isAncestorOf(control)) {
            return page;
        }
    }
    return 0;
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
    const std::vector<pagimar::NumberFieldEdit*> fields = Controls<pagimar::NumberFieldEdit>();
    pagimar::NumberFieldEdit* field = fields[Pick(static_cast<int>(fields.size()))];
    if (!field->isEnabled()) {
        return false;
    }
    const pagimar::NumberFieldLimits& limits = field->Limits();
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
    text->selectAll();
    // One key a character; the test keyboard knows only ASCII, so the others come as the text
    // of a key it has no name for, as an input method sends them.
    for (const char32_t character : words.left(30).toUcs4()) {
        const QString typed = QString::fromUcs4(&character, 1);
        if (character < 0x80) {
            QTest::keyClick(text, static_cast<char>(character));
        } else {
            QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, typed, Qt::NoModifier);
        }
    }
    return true;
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
    QComboBox* box = boxes[Pick(static_cast<int>(boxes.size()))];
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
    static const char* const kPickers[] = {"corbarra", "FonteTitulo", "SombraBto",
                                           "CorLink",  "FndLnk",      "CorVis",
                                           "cortexto", "CorBlocos",   "BordaCorBto"};
    QPushButton* button =
        window_.form()->Button(kPickers[Pick(static_cast<int>(std::size(kPickers)))]);
    ShowPage(PageOf(button));
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool Soak::FindDragSpot(const char*& selector, QPoint& from) {
    pagimar::BrowserView& view = *window_.webBrowser();
    QWidget* page = view.focusProxy();
    const bool modern = Live().Mode() == pagimar::PreviewMode::kModern;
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
                                        " return [r.left, r.top, r.width, r.height].join(' ');"
                                        " })()")
                             .arg(QString::fromLatin1(name), scroll ? "true" : "false"))
                .value_or(QVariant())
                .toString()
                .split(' ');
        return box.size() == 4 ? QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(),
                                        box[3].toDouble())
                               : QRectF();
    };
    // A spot where the block itself is under the mouse, not something over it (the other
    // block, the title picture, a mark): what is pressed there is what a person would drag.
    auto onTop = [&](const char* name, QPoint at) {
        return Script(view, QStringLiteral("(function () { var b = document.querySelector('%1');"
                                           " var e = document.elementFromPoint(%2, %3);"
                                           " return !!(b && e && b.contains(e)); })()")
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
            // A block's right edge sizes it; the title only moves.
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
    pagimar::BrowserView& view = *window_.webBrowser();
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

// The same state for every measure: the classic page, as wide as a computer, the first
// picture, all written.
bool Soak::Normalise() {
    if (!Quiet()) {
        return false;
    }
    Action("PaginaClassica")->trigger();
    Action("LarguraComputador")->trigger();
    if (CurrentPicture() != 0 && !SwitchPicture(0)) {
        return false;
    }
    return Settled();
}

bool Soak::RunCli(const QStringList& arguments) {
    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cli.start(options_.cli, arguments);
    if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit ||
        cli.exitCode() != 0) {
        faults_ << QStringLiteral("pagimar-cli %1 failed").arg(arguments.join(' '));
        return false;
    }
    return true;
}

// Every file of `theirs` (but `skip`, the layout picture) against the file of the same name in
// `ours`.
bool Soak::CompareFiles(const QString& ours, const QString& theirs, const QString& skip, int& same,
                        int& total) {
    same = 0;
    total = 0;
    QDirIterator files(theirs, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString name = QDir(theirs).relativeFilePath(file);
        if (name == skip) {
            continue; // the layout picture itself
        }
        ++total;
        QFile a(QDir(ours).filePath(name));
        QFile b(file);
        if (a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) &&
            a.readAll() == b.readAll()) {
            ++same;
        } else {
            faults_ << QStringLiteral("%1 differs from pagimar-cli's").arg(a.fileName());
        }
    }
    return total > 0 && same == total;
}

bool Soak::CheckClassicFiles(const QString& design) {
    const QString fresh = QDir(options_.folder).filePath(QStringLiteral("fresh"));
    QDir().mkpath(fresh);
    const QString name = QFileInfo(pictures_[CurrentPicture()]).fileName();
    const QString picture = QDir(fresh).filePath(name);
    if (!QFile::copy(pictures_[CurrentPicture()], picture) ||
        !RunCli({QStringLiteral("--design"), design, picture})) {
        return false;
    }
    int same = 0;
    int total = 0;
    const bool ok = CompareFiles(QString::fromStdString(window_.program().OutputFolder().string()),
                                 fresh, name, same, total);
    notes_ << QStringLiteral("classic preview files identical to pagimar-cli's: %1 of %2")
                  .arg(same)
                  .arg(total);
    return ok;
}

bool Soak::CheckModernFiles(const QString& design) {
    Action("PaginaModerna")->trigger();
    if (!Settled() || !WaitFor(
                          [this] {
                              return window_.webBrowser()->url().fileName() ==
                                     QLatin1String("index.html");
                          },
                          30000)) {
        faults_ << QStringLiteral("the modern page was not shown");
        return false;
    }
    const QString shown = QFileInfo(window_.webBrowser()->url().toLocalFile()).absolutePath();
    const QString fresh = QDir(options_.folder).filePath(QStringLiteral("fresh-modern"));
    const QString site = QDir(options_.folder).filePath(QStringLiteral("site"));
    QDir().mkpath(fresh);
    const QString picture = QDir(fresh).filePath(QFileInfo(pictures_[CurrentPicture()]).fileName());
    if (!QFile::copy(pictures_[CurrentPicture()], picture) ||
        !RunCli({QStringLiteral("--design"), design, QStringLiteral("--export"),
                 QStringLiteral("site=") + site, picture})) {
        return false;
    }
    int same = 0;
    int total = 0;
    const bool ok = CompareFiles(shown, site, QString(), same, total);
    notes_ << QStringLiteral("modern page files identical to pagimar-cli's site export: %1 of %2")
                  .arg(same)
                  .arg(total);
    return ok;
}

int Soak::Run() {
    if (!MakePictures()) {
        return 1;
    }
    QObject::connect(window_.webBrowser()->page(), &QWebEnginePage::renderProcessTerminated,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                         if (status != QWebEnginePage::NormalTerminationStatus) {
                             ++crashes_;
                             faults_ << QStringLiteral("the page's process ended (%1, code %2)")
                                            .arg(static_cast<int>(status))
                                            .arg(code);
                         }
                     });
    QObject::connect(window_.webBrowser(), &QWebEngineView::loadStarted, [this] {
        loading_ = true;
        ++viewEvents_;
    });
    QObject::connect(window_.webBrowser(), &QWebEngineView::loadFinished, [this] {
        loading_ = false;
        ++viewEvents_;
    });
    QObject::connect(window_.webBrowser(), &pagimar::BrowserView::shownInPlace,
                     [this] { ++viewEvents_; });
    // The view never shows the browser's own error page.
    QObject::connect(window_.webBrowser()->page(), &QWebEnginePage::loadingChanged,
                     [this](const QWebEngineLoadingInfo& info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                             faults_ << QStringLiteral("operation %1 (%2): the view failed to "
                                                       "load %3: %4 (%5)")
                                            .arg(operation.load())
                                            .arg(QString::fromUtf8(doing.load()),
                                                 info.url().toString(), info.errorString())
                                            .arg(info.errorCode());
                         }
                     });
    Live().SetEnabled(true);
    if (!window_.program().LoadPictureFile(pictures_[0].toStdString()) || !Quiet()) {
        std::fprintf(stderr, "soak: the first picture did not load\n");
        return 1;
    }

    int weights = 0;
    for (const StepKind& kind : kSteps) {
        weights += kind.weight;
    }
    QElapsedTimer clock;
    clock.start();
    Memory early;
    for (int i = 1; i <= options_.operations && crashes_ == 0; ++i) {
        int roll = Pick(weights);
        const StepKind* kind = kSteps;
        while (roll >= kind->weight) {
            roll -= kind->weight;
            ++kind;
        }
        operation = i;
        doing = kind->name;
        if (Do(kind->step)) {
            ++done_[kind->step];
        }
        // A person sometimes waits for the page, and sometimes goes on at once.
        if (Chance(25)) {
            if (!Quiet()) {
                break;
            }
        } else {
            QTest::qWait(Pick(30));
        }
        if (i % 100 == 0) {
            const Memory now = MeasureMemory();
            std::printf("soak: %d operations, %.0f s, window RSS %.1f MB (anonymous %.1f MB, "
                        "malloc holds %.1f MB), window + web engine PSS %.1f MB\n",
                        i, clock.elapsed() / 1000.0, now.rssKb / 1024.0, now.anonKb / 1024.0,
                        now.heapKb / 1024.0, now.treePssKb / 1024.0);
            std::fflush(stdout);
        }
        if (i == options_.first) {
            if (!Normalise()) {
                break;
            }
            early = LeastMemory();
        }
    }
    const double seconds = clock.elapsed() / 1000.0;
    // The files are compared whatever went wrong before.
    const bool ok = Normalise();
    const Memory late = LeastMemory();

    // The files of the final design, against pagimar-cli's.
    const QString design = QDir(options_.folder).filePath(QStringLiteral("final.pagimar"));
    pagimar::WriteDesignFile(window_.CurrentDesign(), design.toStdString());
    const bool classicSame = ok && CheckClassicFiles(design);
    const bool modernSame = ok && CheckModernFiles(design);

    auto growth = [](long before, long after) {
        return before > 0 && after > 0 ? 100.0 * (after - before) / before : 1e9;
    };
    const double rssGrowth = growth(early.rssKb, late.rssKb);
    const double pssGrowth = growth(early.treePssKb, late.treePssKb);

    QStringList counts;
    for (const StepKind& kind : kSteps) {
        counts << QStringLiteral("%1 %2").arg(QString::fromUtf8(kind.name)).arg(done_[kind.step]);
    }
    std::printf("soak: seed %llu\n", static_cast<unsigned long long>(options_.seed));
    std::printf("soak: %d operations in %.0f s (%.1f per second): %s; drags skipped (no block "
                "in sight) %d; dialogs answered %d\n",
                options_.operations, seconds, options_.operations / seconds,
                qPrintable(counts.join(QStringLiteral(", "))), dragsSkipped_, pilot_.Answered());
    for (const auto& [count, memory] :
         {std::pair{options_.first, early}, std::pair{options_.operations, late}}) {
        std::printf("soak: memory after %d operations: window RSS %.1f MB (anonymous %.1f MB, "
                    "malloc holds %.1f MB), window + web engine PSS %.1f MB (%d processes)\n",
                    count, memory.rssKb / 1024.0, memory.anonKb / 1024.0, memory.heapKb / 1024.0,
                    memory.treePssKb / 1024.0, memory.processes);
    }
    std::printf("soak: memory growth: window RSS %+.1f %%, window + web engine PSS %+.1f %% "
                "(limit +10 %% each)\n",
                rssGrowth, pssGrowth);
    std::printf("soak: program warnings %d, page console errors %d (other console lines %d), "
                "message boxes %d, browser drags %d, crashes %d; the browser's error page for the "
                "classic page's "
                "missing musica.mid logged its notice %d times (not counted)\n",
                said.warnings, said.consoleFaults, said.consoleNotes,
                static_cast<int>(pilot_.Boxes().size()), pilot_.NativeDrags(), crashes_,
                said.errorPageNotes);
    for (const QString& note : notes_) {
        std::printf("soak: %s\n", qPrintable(note));
    }
    for (const QString& text : said.firstFew) {
        std::printf("soak: said: %s\n", qPrintable(text));
    }
    for (const QString& fault : faults_) {
        std::printf("soak: fault: %s\n", qPrintable(fault));
    }
    const bool quiet = said.warnings == 0 && said.consoleFaults == 0 && pilot_.Boxes().isEmpty();
    const bool memory = rssGrowth <= 10.0 && pssGrowth <= 10.0;
    // A block's drag that became the browser's own is a fault of the view's script.
    const bool pass = ok && quiet && crashes_ == 0 && memory && classicSame && modernSame &&
                      faults_.isEmpty() && pilot_.NativeDrags() == 0;
    std::printf("soak: %s (no crash and no warning: %s; memory: %s; files identical: %s)\n",
                pass ? "PASS" : "FAIL", quiet && crashes_ == 0 ? "yes" : "no",
                memory ? "yes" : "no", classicSame && modernSame ? "yes" : "no");
    std::fflush(stdout);
    return pass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    qInstallMessageHandler(Listen);
    pagimar::AllowBrowserAsRoot();
    QApplication app(argc, argv);
    // The window's choices and copies go to a test location, never the person's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setOrganizationName(QStringLiteral("Pagimar"));

    Options options;
    options.seed = QRandomGenerator::system()->generate64() % 1000000000ULL;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (arg == QStringLiteral("--seed")) {
            options.seed = next.toULongLong();
            ++i;
        } else if (arg == QStringLiteral("--operations")) {
            options.operations = next.toInt();
            ++i;
        } else if (arg == QStringLiteral("--first")) {
            options.first = next.toInt();
            ++i;
        } else if (arg == QStringLiteral("--cli")) {
            options.cli = next;
            ++i;
        } else {
            options.folder = arg;
        }
    }
    if (options.folder.isEmpty() || options.cli.isEmpty() || options.operations < 1 ||
        options.first < 1 || options.first > options.operations) {
        std::fprintf(stderr, "usage: soak_driver --cli PAGIMAR_CLI [--seed N] [--operations N] "
                             "[--first N] FOLDER\n");
        return 2;
    }
    std::printf("soak: seed %llu, %d operations\n", static_cast<unsigned long long>(options.seed),
                options.operations);
    std::fflush(stdout);

    {
        // Every run starts on the classic page at the window's width, previewing as it goes.
        QSettings settings(QStringLiteral("Pagimar"), QCoreApplication::applicationName());
        settings.remove(QString::fromLatin1(pagimar::LivePreview::ModeKey()));
        settings.remove(QString::fromLatin1(TZuzodored::WidthKey()));
    }
    TZuzodored window;
    window.SetProcessStarter(
        [](const QString&, const QStringList&, std::function<void(bool)>) { return true; });
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "soak: the window did not become active\n");
    }
    Soak soak(options, window);
    return soak.Run();
}
