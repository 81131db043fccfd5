/*
 * Pairs each name with a member pointer, so code holding a TStyleState can read or write a colour
 * text by name.
 */
#include "settings/style_state.h"

#include <array>

namespace pagimar {

namespace {

const std::array kColorTextFields = {
    StyleColorTextSpec{"BackgroundHex", &TStyleState::BackgroundHex},
    StyleColorTextSpec{"TextHex", &TStyleState::TextHex},
    StyleColorTextSpec{"ScrollbarHex", &TStyleState::ScrollbarHex},
    StyleColorTextSpec{"BorderHex", &TStyleState::BorderHex},
    StyleColorTextSpec{"LinkHex", &TStyleState::LinkHex},
    StyleColorTextSpec{"VisitedHex", &TStyleState::VisitedHex},
    StyleColorTextSpec{"HoverHex", &TStyleState::HoverHex},
};

} // namespace

std::span<const StyleColorTextSpec> StyleColorTextFields() {
    // The span views a table of static storage, so callers may keep it.
    return kColorTextFields;
}

} // namespace pagimar
