/*
 * Splits the stamps listed by TitleStamps between pictures: the mark and page title are composed
 * into the layout picture, while the posts and profile titles are each drawn on a transparent
 * ground. MakeModernPictures picks stamps by their position in that list, and ScaledStamps
 * enlarges them for the double-width versions. An empty title or an absent double-width source
 * just leaves its part of the result unset.
 */
#include "workflow/modern_pictures.h"

#include "picture/compose/composed_pictures.h"
#include "picture/compose/transparent_stamps.h"
#include "workflow/picture_layout.h"

#include <span>
#include <stdexcept>
#include <vector>

namespace pagimar {

namespace {

// TitleStamps' order: the mark, the posts title's shadow and title, the profile title's, the
// page title's.
constexpr std::size_t kPostsStamps = 1;
constexpr std::size_t kProfileStamps = 3;
constexpr std::size_t kStampCount = 7;

// A title is text: it can always be drawn at twice the pixels, for dense screens.
std::optional<BlockTitleImage> TitleImage(std::span<const TextStamp> stamps,
                                          const Bitmap& working) {
    std::optional<TransparentStamps> made =
        StampTransparent(stamps, working.Width(), working.Height());
    if (!made) {
        return std::nullopt;
    }
    // Place and size come from the first drawing, in working-picture pixels; this one adds only
    // its bytes, or an empty string when it yields nothing.
    std::optional<TransparentStamps> twice = StampTransparent(
        ScaledStamps({stamps.begin(), stamps.end()}, 2), 2 * working.Width(), 2 * working.Height());
    return BlockTitleImage{std::move(made->png), twice ? std::move(twice->png) : std::string(),
                           made->left,           made->top,
                           made->width,          made->height};
}

} // namespace

// With scale 2, a stamp at (104, 55) of size 50 goes to (208, 110) at size 100, and a size of -12
// becomes -24, still an em height.
std::vector<TextStamp> ScaledStamps(std::vector<TextStamp> stamps, int scale) {
    for (TextStamp& stamp : stamps) {
        stamp.x *= scale;
        stamp.y *= scale;
        // A size of 0 is the default cell height; negative sizes are em heights.
        stamp.size = (stamp.size == 0 ? kDefaultCellHeight : stamp.size) * scale;
    }
    return stamps;
}

ModernPictures MakeModernPictures(const Bitmap& working, const TLayoutSettings& settings,
                                  const TStyleState& style, const Bitmap* twice) {
    const std::vector<TextStamp> stamps = TitleStamps(settings, style);
    // The fixed positions above fit a list of exactly seven, so a shorter one must not reach the
    // indexing below.
    if (stamps.size() != kStampCount) {
        throw std::logic_error("MakeModernPictures: TitleStamps changed its order");
    }
    const std::span<const TextStamp> all(stamps);
    std::vector<TextStamp> pageOnly;
    pageOnly.push_back(stamps[0]);
    // 3 + 2 = 5: the page title's shadow and title, at 5 and 6, follow the mark.
    pageOnly.insert(pageOnly.end(), stamps.begin() + kProfileStamps + 2, stamps.end());

    ModernPictures pictures;
    pictures.composed = ComposePictures(working, pageOnly, settings.comfundo);
    if (twice != nullptr && !twice->Empty()) {
        pictures.composed2x = ComposePictures(*twice, ScaledStamps(pageOnly, 2), false);
    }
    if (!settings.PostsName.empty()) {
        pictures.titles.posts = TitleImage(all.subspan(kPostsStamps, 2), working);
    }
    if (!settings.PerfilName.empty()) {
        pictures.titles.profile = TitleImage(all.subspan(kProfileStamps, 2), working);
    }
    return pictures;
}

} // namespace pagimar
