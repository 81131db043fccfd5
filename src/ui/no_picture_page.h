#pragma once

#include "settings/layout_settings.h"
#include "settings/style_state.h"

#include <QString>

namespace pagimar {

// The page the view shows for a design without a layout picture: a notice that says so, over
// the design's colours, blocks and titles where the fields put them, so that the view still
// describes the fields and never an earlier design. Only ever shown, never written.
QString NoPicturePage(const TLayoutSettings& settings, const TStyleState& style);

} // namespace pagimar
