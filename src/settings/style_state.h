#pragma once

#include "common/color.h"

#include <span>
#include <string>

namespace pagimar {

// What the colour and style pickers leave behind; lives as long as the program.
struct TStyleState {
    std::string BackgroundHex = "#FFFFFF";
    std::string TextHex = "#000000";
    std::string ScrollbarHex = "#C0C0C0";
    std::string BorderHex = "#C0C0C0";
    std::string BorderStyle = "none";
    std::string LinkHex = "#0000CC";
    std::string VisitedHex = "#551A8B";
    std::string HoverHex = "#FFFFFF";
    TColor TitleColor = 0x00FF0000; // blue
    TColor ShadowColor = 0;         // black
    std::string TitleFontName = "Arial";
    int TitleFontSize = 0; // 0 until the title font dialog has been confirmed
    // The face of the title font's family the titles are stamped in: "" or "regular" the
    // regular one (as before there was a style), "bold", "italic", "bold-italic", or a style
    // name of the family ("SemiBold"); see picture/text/maketext.h's StampStyle.
    std::string TitleFontStyle;
    bool TitleFontUnderline = false;
    bool TitleFontStrikeOut = false;
    // Read by the modern pages only; the classic page and the templates keep white blocks and
    // their own fonts.
    std::string BlockHex = "#FFFFFF";  // "Cor dos blocos": the blocks' background
    std::string TextFont = "classica"; // "Fonte do texto": a name of TextFonts()

    bool operator==(const TStyleState& other) const = default;
};

// The colour texts of the style state by their names, for the command line and design files.
struct StyleColorTextSpec {
    const char* name;
    std::string TStyleState::*field;
};
std::span<const StyleColorTextSpec> StyleColorTextFields();

} // namespace pagimar
