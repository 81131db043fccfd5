#pragma once

#include "picture/compose/composed_picture.h"
#include "settings/layout_settings.h"
#include "settings/publishing_texts.h"
#include "settings/style_state.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pagimar {

// A picture's size on the page, in pixels.
struct PagePicture {
    int width = 0;
    int height = 0;
};

// A font as the pages write it: families in order of preference, a generic family last.
struct PageFont {
    std::string families;
    int sizePx = 12;
    bool bold = false;
};

struct PageColors {
    std::string background; // the page behind the pictures, the page scrollbar's track
    std::string text;       // every text of the blocks
    std::string scrollbar;  // the scrollbar thumbs
    std::string link;
    std::string visited;
    std::string hoverBackground; // behind a link under the pointer
};

// A block's title as a picture of its own: the title over its shadow as they would be stamped
// into the title picture, on a transparent ground, and the page pixels where they stood there.
struct BlockTitleImage {
    std::string png;   // RGBA
    std::string png2x; // the same at twice the pixels, for dense screens; empty when not made
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The two block titles' pictures, when the title picture was composed without them.
struct BlockTitleImages {
    std::optional<BlockTitleImage> posts;
    std::optional<BlockTitleImage> profile;
};

// One of the two content blocks laid over the picture. Positions are page pixels from the
// top-left corner; the box includes the border.
struct PageBlock {
    std::string title; // stamped into the picture above the block; the pages use it as a label
    int left = 0;
    int top = 0;
    int width = 0;
    std::optional<int> height; // none: the block grows with its content
    // How much of the background covers the picture; the text, links and border stay opaque.
    int opacityPercent = 100;
    std::string borderStyle; // a word of the border-style table ("none", "solid", ...)
    std::string borderColor;
    std::string background;     // "Cor dos blocos", at the block's opacity in the pages
    std::string scrollbarTrack; // the track of the block's scrollbar, as translucent
};

struct SampleLink {
    std::string text;
    std::string href;
};

// A part of a block's sample content: an optional heading, then lines of text, then links.
struct SampleSection {
    std::string heading;            // empty: no heading
    std::vector<std::string> lines; // one line each
    std::vector<SampleLink> links;  // one line each, after the text
    bool centered = false;
    std::string note; // a hint for the person who edits the page (a comment there)
};

// Everything a modern export needs to know about the designed page, built once from a design
// and its composed pictures. Texts are valid UTF-8 without control characters; colours are
// "#RRGGBB"; the border style is a word of the table. Writers render it; none of them reads
// the settings.
struct PageModel {
    std::string title; // the page title, titulopag
    std::string language = "pt-BR";
    // What the pages and themes say of the blog, from the design's publishing texts.
    std::string description = "Blog";    // the design's, else the title, else "Blog"
    std::string author = kDefaultAuthor; // the design's, else kDefaultAuthor
    std::string authorUri;               // IsWebAddress, or empty
    std::string pictureAddress; // where the person hosts the pictures, ending in "/"; empty
                                // when the exports carry their pictures

    PagePicture titlePicture;         // at the top-left corner, under the blocks
    std::optional<PagePicture> strip; // repeated down the page as its background
    // Both pictures' bytes, as the picture export wrote them; never null in a built model.
    std::shared_ptr<const ComposedPicture> pictures;
    // The title picture at twice its pixels (kComposedPicture2xName), for screens that have
    // them; null when the layout picture had not the pixels. No strip.
    std::shared_ptr<const ComposedPicture> picture2x;

    PageColors colors;
    PageFont textFont;    // the block texts: the design's stack at "Tamanho do Texto"
    PageFont headingFont; // the small headings inside the blocks, in the same stack
    PageFont linkFont;    // the classic stack keeps the old pages' link families
    bool linkUnderline = false;
    bool visitedUnderline = false;
    int visitedSizePx = 12; // the old pages always set 12px for visited links

    PageBlock posts;
    PageBlock profile;
    // The block titles' own pictures, shown right before their blocks: none when the title is
    // stamped into the title picture, or is empty.
    std::optional<BlockTitleImage> postsTitleImage;
    std::optional<BlockTitleImage> profileTitleImage;

    std::vector<std::string> postsSample;     // paragraphs
    std::vector<SampleSection> profileSample; // in order, top to bottom
};

// Builds the page model. `style.BorderStyle` is taken when it is a word of the border table,
// else "none"; a colour text that is not "#RRGGBB" falls back to the style state's default, so
// that nothing but a colour ever reaches a style sheet; a `style.TextFont` that names no stack
// of TextFonts() gives the default stack. User texts are cleaned to valid UTF-8
// (a bad byte becomes U+FFFD) without control characters. The model has a strip when comfundo
// is checked and `pictures` has one. `titles` are the block titles' own pictures, for a title
// picture composed without them; a block whose title is empty takes none. The publishing
// texts are cleaned as the titles are; an address that is no web address is left out. Throws
// std::invalid_argument when `pictures` is null.
PageModel BuildPageModel(const TLayoutSettings& settings, const TStyleState& style,
                         std::shared_ptr<const ComposedPicture> pictures,
                         BlockTitleImages titles = {}, const PublishingTexts& publishing = {});

// The opacity as CSS writes it: 80 gives "0.8", 100 gives "1", 85 gives "0.85".
std::string OpacityText(int percent);

} // namespace pagimar
