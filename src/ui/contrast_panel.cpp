#include "ui/contrast_panel.h"

#include "analysis/color_suggestion.h"
#include "common/messages.h"
#include "style/color_to_hex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <functional>
#include <stop_token>
#include <utility>
#ifdef __linux__
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace pagimar {

namespace {

enum Badge { kPostsText, kPostsLinks, kPerfilText, kPerfilLinks };

// What each badge shows: its object name, the element in full, and the short caption the badge
// starts with (the links' badge follows its block's text badge, so "links" is enough there).
struct BadgeSpec {
    const char* name;
    const char* element;
    const char* caption;
};
constexpr BadgeSpec kBadges[] = {
    {"ContrastePostsTexto", "Texto dos Posts", "Posts: texto"},
    {"ContrastePostsLinks", "Links dos Posts", "links"},
    {"ContrastePerfilTexto", "Texto do Perfil", "Perfil: texto"},
    {"ContrastePerfilLinks", "Links do Perfil", "links"},
};

constexpr int kMeasuringNice = 10;

// Portuguese writes a decimal comma.
QString DecimalComma(QString number) {
    return number.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A measured ratio with one decimal, cut rather than rounded: a ratio just under the minimum
// (4,46) must not read as the minimum itself.
QString Ratio(double ratio) {
    const double shown = std::floor(ratio * 10 + 1e-6) / 10;
    return DecimalComma(QString::number(shown, 'f', 1)) + QStringLiteral(":1");
}

// A minimum as it is usually written: "4,5:1", "3:1".
QString Minimum(bool large) {
    return DecimalComma(QString::number(MinimumRatio(large), 'g', 3)) + QStringLiteral(":1");
}

void SetBadge(QLabel* badge, Badge which, const RatioSummary& ratios, bool large) {
    const BadgeSpec& spec = kBadges[which];
    const bool passes = Passes(ratios.worst, large);
    const QString verdict = passes ? QStringLiteral("bom") : QStringLiteral("fraco");
    badge->setText(QString::fromUtf8(spec.caption) + QLatin1Char(' ') + Ratio(ratios.worst) +
                   QLatin1Char(' ') + verdict);
    const QString full =
        QStringLiteral("%1: contraste %2, %3 (mínimo %4%5)")
            .arg(QString::fromUtf8(spec.element), Ratio(ratios.worst), verdict, Minimum(large),
                 large ? QStringLiteral(", texto grande") : QString());
    const QString detail =
        QStringLiteral("Contraste no ponto em que o bloco se lê pior; a mediana do bloco é %1.")
            .arg(Ratio(ratios.median));
    badge->setProperty("passes", passes);
    badge->setProperty("ratio", ratios.worst);
    badge->setStyleSheet(passes ? QStringLiteral("QLabel { background: #2E7D32; color: white; "
                                                 "border-radius: 3px; padding: 0 4px; }")
                                : QStringLiteral("QLabel { background: #C62828; color: white; "
                                                 "border-radius: 3px; padding: 0 4px; }"));
    badge->setToolTip(full + QLatin1Char('\n') + detail);
    badge->setAccessibleName(full);
    badge->setAccessibleDescription(detail);
}

// The measurement is no hurry: the view loading the next page and the next preview come
// first. A thread of its own gets a lower priority (on Linux a nice value is a thread's own).
void YieldToTheView() {
#ifdef __linux__
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (errno == 0 && now < kMeasuringNice) {
        // A refusal only leaves the thread at the priority it had.
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kMeasuringNice);
    }
#endif
}

} // namespace

ContrastFindings MeasureComposedPicture(const ComposedPicture& composed,
                                        const TLayoutSettings& settings, const TStyleState& style,
                                        PageKind page) {
    ContrastFindings findings;
    try {
        const Bitmap& picture = composed.Shown();
        findings.report = MeasureContrast(picture, settings, style, page);
        findings.suggestion = SuggestTextColor(picture, settings, style, findings.report, page);
    } catch (...) {
        findings = ContrastFindings{};
        findings.error = MessageForException(std::current_exception());
    }
    return findings;
}

ContrastPanel::ContrastPanel(QWidget* parent)
    : QWidget(parent),
      // Called on the worker's thread; the task runs on the window's thread, and not at all
      // once this panel is gone.
      worker_([this](std::function<void()> task) {
          QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
      }) {
    setObjectName(QStringLiteral("Contraste"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (int i = 0; i < 4; ++i) {
        badges_[i] = new QLabel(this);
        badges_[i]->setObjectName(QString::fromLatin1(kBadges[i].name));
        row->addWidget(badges_[i]);
    }
    suggest_ = new QPushButton(QStringLiteral("Sugerir cor"), this);
    suggest_->setObjectName(QStringLiteral("SugerirCor"));
    suggest_->setToolTip(QStringLiteral("Usa no texto a cor de melhor contraste sobre a imagem"));
    suggest_->setEnabled(false);
    row->addWidget(suggest_);
    connect(suggest_, &QPushButton::clicked, this, [this] {
        if (findings_ && findings_->suggestion) {
            emit suggestRequested(*findings_->suggestion);
        }
    });
    // Nothing to show until a preview has been measured.
    hide();
}

ContrastPanel::~ContrastPanel() {
    // Joined while the panel can still be posted the measurement's end.
    worker_.Shutdown();
}

void ContrastPanel::Measure(std::shared_ptr<const ComposedPicture> composed,
                            const TLayoutSettings& settings, const TStyleState& style,
                            PageKind page) {
    if (!composed) {
        return;
    }
    worker_.Request([this, request = Request{std::move(composed), settings, style,
                                             page}]() mutable -> LatestRequestWorker::Job {
        return [this, request = std::move(request)](
                   std::stop_token stop) -> LatestRequestWorker::Delivery {
            YieldToTheView();
            if (stop.stop_requested()) {
                return {};
            }
            ContrastFindings findings = MeasureComposedPicture(*request.composed, request.settings,
                                                               request.style, request.page);
            return [this, found = std::move(findings)] {
                ShowFindings(found);
                emit measured();
            };
        };
    });
}

void ContrastPanel::Clear() {
    worker_.Stop();
    findings_.reset();
    hide();
    emit measured();
}

void ContrastPanel::ShowFindings(const ContrastFindings& findings) {
    findings_ = findings;
    show();
    if (!findings.error.empty()) {
        for (int i = 0; i < 4; ++i) {
            QLabel* badge = badges_[i];
            badge->setText(QStringLiteral("\u2014"));
            badge->setProperty("passes", QVariant());
            badge->setProperty("ratio", QVariant());
            badge->setStyleSheet(QString());
            badge->setToolTip(QString::fromStdString(findings.error));
            badge->setAccessibleName(QString::fromUtf8(kBadges[i].element) +
                                     QStringLiteral(": contraste não medido"));
            badge->setAccessibleDescription(QString::fromStdString(findings.error));
        }
        suggest_->setEnabled(false);
        return;
    }
    const ContrastReport& report = findings.report;
    SetBadge(badges_[kPostsText], kPostsText, report.posts.text, report.posts.largeText);
    SetBadge(badges_[kPostsLinks], kPostsLinks, report.posts.link, report.posts.largeText);
    SetBadge(badges_[kPerfilText], kPerfilText, report.perfil.text, report.perfil.largeText);
    SetBadge(badges_[kPerfilLinks], kPerfilLinks, report.perfil.link, report.perfil.largeText);
    suggest_->setEnabled(findings.suggestion.has_value());
    suggest_->setToolTip(findings.suggestion
                             ? QStringLiteral("Usar %1 no texto")
                                   .arg(QString::fromStdString(ColorToHex(*findings.suggestion)))
                             : QStringLiteral("A cor do texto já é a de melhor contraste"));
}

} // namespace pagimar
