#pragma once

#include "analysis/contrast.h"
#include "picture/compose/composed_picture.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"
#include "workflow/latest_request_worker.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace pagimar {

// What one measurement found: the report, and the text colour that lifts the worse of the
// two blocks' text the most (SuggestTextColor; nothing when no colour does better than the
// current one).
struct ContrastFindings {
    ContrastReport report;
    std::optional<TColor> suggestion;
    std::string error; // set when the picture could not be decoded
};

// Measures both blocks' text for this design over the composed picture as a browser shows it,
// as `page` draws the blocks.
ContrastFindings MeasureComposedPicture(const ComposedPicture& composed,
                                        const TLayoutSettings& settings, const TStyleState& style,
                                        PageKind page);

// Badges in the status bar: the contrast of each block's text and links over the composed
// picture, passing or failing against 4.5:1 (3:1 for large text), and "Sugerir cor". Each
// badge shows the ratio and "bom" or "fraco"; its tool tip and accessible name say it in full
// ("Texto dos Posts: contraste 12,6:1, bom (mínimo 4,5:1)"). The measurement runs off the
// window's thread; a request that comes while one runs waits for it and only the latest
// waiting one is measured.
class ContrastPanel : public QWidget {
    Q_OBJECT

public:
    explicit ContrastPanel(QWidget* parent = nullptr);
    ~ContrastPanel() override;

    // Measures the composed picture written for this design, as `page` draws the blocks.
    void Measure(std::shared_ptr<const ComposedPicture> composed, const TLayoutSettings& settings,
                 const TStyleState& style, PageKind page);
    // The last measurement; nothing before the first.
    const std::optional<ContrastFindings>& Findings() const { return findings_; }
    bool Measuring() const { return worker_.Running(); }
    // Takes these findings as the last measurement and shows them.
    void ShowFindings(const ContrastFindings& findings);
    // There is no composed picture to judge (a design without a picture): the badges go, with
    // any measuring under way, and "Sugerir cor" has nothing to offer.
    void Clear();
    // Stops the measuring, waits for its thread and measures nothing after: the window calls
    // this before the program goes.
    void Shutdown() { worker_.Shutdown(); }

signals:
    void measured();
    // "Sugerir cor" was pressed: the text colour to take.
    void suggestRequested(TColor color);

private:
    struct Request {
        std::shared_ptr<const ComposedPicture> composed;
        TLayoutSettings settings;
        TStyleState style;
        PageKind page = PageKind::kClassic;
    };

    QLabel* badges_[4] = {};
    QPushButton* suggest_ = nullptr;
    std::optional<ContrastFindings> findings_;
    // Last, so that its thread is joined before anything it hands its findings to goes.
    LatestRequestWorker worker_;
};

} // namespace pagimar
