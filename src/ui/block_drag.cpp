/*
 * Links a script in the shown page with the number fields of the form, in both directions. Drag
 * steps come in through drag(), which finds the block's fields in a table and has SetField clamp
 * and write them; the form's change signal is held back until the drag ends. The other way,
 * FollowTitle measures the stamped title, stores its box and pushes it to the page, which can also
 * fetch it through titleBox().
 */
#include "ui/block_drag.h"

#include "picture/text/maketext.h"
#include "ui/browser_view.h"
#include "ui/design_form.h"
#include "ui/number_field_edit.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalBlocker>
#include <QVariantList>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <algorithm>
#include <utility>

namespace pagimar {

namespace {

// The number fields a drag of each block sets; a title has no size.
struct BlockFields {
    // Matched against the block name the script sends; the other members name form fields, and
    // nullptr marks a measure the block lacks.
    const char* block;
    const char* left;
    const char* top;
    const char* width;
    const char* height;
};
constexpr BlockFields kBlocks[] = {
    {"posts", "HorMen", "VerMen", "LarMens", "AltMens"},
    {"perfil", "HorPerfil", "VerPerfil", "LarPerfil", "AltPerfil"},
    {"title", "HorTit", "VerTit", nullptr, nullptr},
};

// The page title's shadow is stamped 5 pixels to the left of it and 5 lower.
constexpr int kTitleShadowOffset = 5;

// A missing resource gives an empty script and a warning, so the view still works without
// dragging.
QString ReadResource(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("resource %s missing: blocks cannot be dragged in the view", qPrintable(name));
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// The script has to run in ApplicationWorld, the world the view's web channel is set for; in the
// page's main world it could not reach this bridge.
QWebEngineScript MakeScript(const QString& name, const QString& source,
                            QWebEngineScript::InjectionPoint point) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace

// Keeps a reference to the form and a pointer to the view's page without owning either, so both
// must outlive the calls made here.
BlockDrag::BlockDrag(BrowserView& view, DesignForm& form, QObject* parent)
    : QObject(parent), form_(form), page_(view.page()) {
    view.WebChannel()->registerObject(QStringLiteral("pagimarDrag"), this);
    page_->scripts().insert(MakeScript(QStringLiteral("pagimar-block-drag"), Script(),
                                       QWebEngineScript::DocumentReady));
}

BlockDrag::~BlockDrag() = default;

QString BlockDrag::Script() {
    return ReadResource(QStringLiteral(":/pagimar/block_drag.js"));
}

QVariantMap BlockDrag::Limits() const {
    QVariantMap limits;
    for (const BlockFields& block : kBlocks) {
        for (const char* name : {block.left, block.top, block.width, block.height}) {
            // The title's null width and height are skipped before the lookup, and so is a name
            // FindNumberField does not know.
            if (const NumberFieldSpec* spec = name ? FindNumberField(name) : nullptr) {
                limits.insert(QString::fromLatin1(name),
                              QVariantList{spec->limits.min, spec->limits.max});
            }
        }
    }
    return limits;
}

// A title of 200 by 40 at (100, 20) gives a handle at (95, 20) of 205 by 45, while left and top
// stay 100 and 20.
QVariantMap BlockDrag::titleBox() const {
    // The handle covers the title and its shadow; `left` and `top` are the stamp's place.
    return QVariantMap{
        {QStringLiteral("x"), title_.x() - kTitleShadowOffset},
        {QStringLiteral("y"), title_.y()},
        {QStringLiteral("width"), title_.isEmpty() ? 0 : title_.width() + kTitleShadowOffset},
        {QStringLiteral("height"), title_.isEmpty() ? 0 : title_.height() + kTitleShadowOffset},
        {QStringLiteral("left"), title_.x()},
        {QStringLiteral("top"), title_.y()},
    };
}

void BlockDrag::FollowTitle(const TLayoutSettings& settings, const TStyleState& style) {
    QRect title;
    if (!settings.titulopag.empty()) {
        // As the stamp sizes its box: the text and one space, by the character cell.
        const TextExtent text = MeasureText(settings.titulopag, style.TitleFontName,
                                            style.TitleFontSize, style.TitleFontStyle);
        const TextExtent space =
            MeasureText(" ", style.TitleFontName, style.TitleFontSize, style.TitleFontStyle);
        // The cap of 65536 keeps a very long title within int for the cast below.
        const long long width = std::min<long long>(text.width + space.width, 1 << 16);
        title = QRect(settings.HorTit, settings.VerTit, static_cast<int>(width), text.height);
    }
    // An unchanged box needs no script call.
    if (title == title_) {
        return;
    }
    // Stored before the box is built, because titleBox() reads title_.
    title_ = title;
    const QByteArray box =
        QJsonDocument(QJsonObject::fromVariantMap(titleBox())).toJson(QJsonDocument::Compact);
    // The guard makes this a no-op in a page that has not defined the function.
    page_->runJavaScript(QStringLiteral("window.pagimarPlaceTitle && window.pagimarPlaceTitle(%1);")
                             .arg(QString::fromUtf8(box)),
                         QWebEngineScript::ApplicationWorld);
}

void BlockDrag::drag(const QString& block, const QVariantMap& values, bool done) {
    const BlockFields* fields = nullptr;
    for (const BlockFields& candidate : kBlocks) {
        if (block == QLatin1String(candidate.block)) {
            fields = &candidate;
        }
    }
    // A block name outside the table changes nothing, even when done is set.
    if (fields == nullptr) {
        return;
    }
    {
        // The fields follow every step, but only the end of the drag is a change.
        const QSignalBlocker quiet(&form_);
        const std::pair<const char*, const char*> keys[] = {
            {"left", fields->left},
            {"top", fields->top},
            {"width", fields->width},
            {"height", fields->height},
        };
        for (const auto& [key, name] : keys) {
            // A key the drag did not send gives an invalid QVariant, and its field keeps its text.
            const QVariant value = values.value(QString::fromLatin1(key));
            if (name != nullptr && value.isValid()) {
                // The flag gathers over all steps, so a last step that changes nothing still
                // reports earlier ones, and a drag that returns to its start counts as a change
                // too.
                dragChanged_ |= SetField(name, qRound(value.toDouble()));
            }
        }
    }
    // Testing done first leaves the flag alone during the drag; the exchange then clears it for
    // the next one. The blocker's scope has ended by now, so the form's signal gets out.
    if (done && std::exchange(dragChanged_, false)) {
        emit form_.valueChanged(QString());
        emit dragFinished();
    }
}

// Returns true only if the field's text changed. Clamping comes before the comparison: with limits
// 0 to 800, a value of 950 becomes "800", and dragging further past the edge reports no change.
bool BlockDrag::SetField(const char* name, int value) {
    auto* field = form_.findChild<NumberFieldEdit*>(QString::fromLatin1(name));
    const NumberFieldSpec* spec = FindNumberField(name);
    if (field == nullptr || spec == nullptr) {
        return false;
    }
    const QString text = QString::number(std::clamp(value, spec->limits.min, spec->limits.max));
    if (field->text() == text) {
        return false;
    }
    field->SetText(text);
    return true;
}

} // namespace pagimar
