#pragma once

// One soak of the real window: the operations, the waits for a quiet moment, the checks.
#include "design/design.h"
#include "soak_pilot.h"
#include "ui/design_form.h"
#include "ui/live_preview.h"
#include "ui/main_window.h"

#include <QAction>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <vector>

class QComboBox;
class QLineEdit;

namespace pagimar::soak {

struct Options {
    quint64 seed = 0;
    int operations = 2000;
    int first = 200; // the operations before the first look at the memory
    QString cli;     // pagimar-cli, which writes the files the window's are held to
    QString folder;  // where the pictures are made and every file goes
    QString only;    // after the first uses, only operations of this kind ("drags"); all if empty
};

// What one operation does, as a person would.
enum class Step {
    kNumber,  // types into a number field, or steps it with its arrows
    kText,    // types a text, or takes a few letters back
    kCheck,   // clicks a check box
    kChoice,  // steps a choice box with its keys
    kPicker,  // a colour or the title's font through its dialog
    kDrag,    // drags a block or the title in the view
    kUndo,    // "Desfazer"
    kRedo,    // "Refazer"
    kMode,    // "Página clássica" or "Página moderna"
    kWidth,   // "Computador" or "Celular"
    kPicture, // another picture through the open-picture dialog
    kPreview, // "Pré-Visualizar"
};

struct StepKind {
    Step step;
    const char* name;
    int weight; // how often, against the others
};

// How many operations apart the view is held against a fresh view of its file.
constexpr int kFreshViewEvery = 50;

// Every kind of operation with its weight.
std::span<const StepKind> Steps();

class Soak {
public:
    Soak(const Options& options, TZuzodored& window)
        : options_(options), window_(window), random_(options.seed), pilot_(random_, window) {}

    // The whole run; 0 when every check passed.
    int Run();

private:
    int Pick(int below) { return static_cast<int>(random_() % static_cast<quint64>(below)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    LivePreview& Live() { return *window_.livePreview(); }
    // Nothing runs, waits or loads, and a moment later still nothing has been shown.
    bool Quiet(int timeoutMs = 120000);
    // Quiet, with the files unchanged over a moment too.
    bool Settled();
    // The same state for every look at the memory and the files.
    bool Normalise();
    void ShowPage(int page) { window_.form()->setCurrentIndex(page); }
    template <typename T> std::vector<T*> Controls() {
        const QList<T*> found = window_.form()->findChildren<T*>();
        return std::vector<T*>(found.begin(), found.end());
    }
    QAction* Action(const char* name) {
        return window_.findChild<QAction*>(QString::fromLatin1(name));
    }
    // The page of the form a control is on.
    int PageOf(const QWidget* control) const;
    // Which of the soak's pictures the window has now (an undo may have brought back another).
    int CurrentPicture() const {
        return static_cast<int>(
            pictures_.indexOf(QString::fromStdString(window_.program().PictureFile().string())));
    }

    // ---- the operations (soak_steps.cpp): each true when it did something ----
    bool MakePictures();
    // The first operations use every control and dialog once, so that what a first use costs
    // (the list of fonts, a dialog, the modern page's code, a face for another script) is in
    // both looks at the memory. Does the `index`-th and says its kind; nothing past the last.
    std::optional<Step> FirstUse(int index);
    bool Do(Step step);
    bool TypeNumber();
    bool TypeText();
    void Type(QLineEdit& text, const QString& words);
    bool ToggleCheck();
    bool ChangeChoice();
    bool ChangeChoice(QComboBox& box);
    bool UsePicker();
    bool UsePicker(const char* name);
    bool DragBlock();
    // A block of the page shown to drag (brought into sight) and a spot on it.
    bool FindDragSpot(const char*& selector, QPoint& from);
    bool SwitchPicture(int index);

    // ---- the view against a fresh view (soak_fresh_view.cpp) ----
    // Whether the view shows a page of the design: not the manual, nor the page of a design
    // without a picture.
    bool ShowsDesignPage() const;
    // Quiet, the view done with every update it was sent, a few frames painted since and its
    // pictures decoded.
    bool ViewSettled();
    // The view as it is, against its file loaded into a fresh view with nothing cached. A
    // mismatch is a fault; both pictures are saved, and the operations since the last
    // comparison are noted.
    void CompareWithFreshView();
    // What the operation just done changed in the design, for those notes.
    void NoteStep(const char* kind, const Design& before);

    // ---- the files ----
    bool RunCli(const QStringList& arguments);
    bool CompareFiles(const QString& ours, const QString& theirs, const QString& skip, int& same,
                      int& total);
    bool CheckClassicFiles(const QString& design);
    bool CheckModernFiles(const QString& design);

    const Options& options_;
    TZuzodored& window_;
    std::mt19937_64 random_;
    Pilot pilot_;
    QStringList pictures_;
    std::map<Step, int> done_;
    bool loading_ = false; // the view is loading a page
    int viewEvents_ = 0;   // loads started and ended, pages shown in place
    int dragsSkipped_ = 0;
    int crashes_ = 0;
    QStringList faults_;
    QStringList notes_;
    struct FreshViewCounts {
        int compared = 0;
        int matched = 0;
        int skipped = 0; // no design page shown
    } freshView_;
    QStringList stepsSinceCompared_;
};

} // namespace pagimar::soak
