#pragma once

#include "settings/layout_settings.h"
#include "settings/style_state.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QVariantMap>

class QWebEnginePage;

namespace pagimar {

class BrowserView;
class DesignForm;

// Moving and sizing the blocks with the mouse in the view. A script injected into the view
// only (the written files never carry it) lets the person drag the posts block, the profile
// block and a handle over the stamped page title, and tells this bridge over a web channel;
// the number fields follow the drag, within their limits. A whole drag is one change of the
// design: the form's valueChanged is emitted once, when the mouse is let go.
class BlockDrag : public QObject {
    Q_OBJECT
    // {"HorMen": [min, max], ...}: every field a drag can set.
    Q_PROPERTY(QVariantMap limits READ Limits CONSTANT)

public:
    BlockDrag(BrowserView& view, DesignForm& form, QObject* parent = nullptr);
    ~BlockDrag() override;

    QVariantMap Limits() const;
    // {"x", "y", "width", "height"} of the handle over the stamped page title and its shadow,
    // {"left", "top"} of the stamp; width 0 when there is no title. A page asks for it when
    // it is shown; a page already shown is told when it changes.
    Q_INVOKABLE QVariantMap titleBox() const;
    // Where the page title is stamped for this design (its box as the stamp makes it).
    void FollowTitle(const TLayoutSettings& settings, const TStyleState& style);
    QRect TitleRect() const { return title_; }

    // The script the view runs on every page; exposed for the tests.
    static QString Script();

public slots:
    // From the script. `block` is "posts", "perfil" or "title"; `values` holds the keys
    // "left", "top", "width", "height" that the drag changed, in page pixels. `done` is set
    // once, when the mouse is let go.
    void drag(const QString& block, const QVariantMap& values, bool done);

signals:
    // A drag ended and changed the design.
    void dragFinished();

private:
    bool SetField(const char* name, int value);

    DesignForm& form_;
    QWebEnginePage* page_;
    QRect title_;
    bool dragChanged_ = false;
};

} // namespace pagimar
