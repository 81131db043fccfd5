/*
 * Composes the picture in memory with its title stamps and hands the shown pixels to the contrast
 * measurement. Both checks go through ComposeInMemory and differ only in measuring one kind of
 * page or both.
 */
#include "workflow/contrast_check.h"

#include "picture/compose/composed_pictures.h"
#include "workflow/picture_layout.h"

namespace pagimar {

std::shared_ptr<const ComposedPicture>
ComposeInMemory(const Bitmap& working, const TLayoutSettings& settings, const TStyleState& style) {
    return ComposePictures(working, TitleStamps(settings, style), false);
}

ContrastReport CheckContrast(const Bitmap& working, const TLayoutSettings& settings,
                             const TStyleState& style, PageKind page) {
    // The temporary pointer lasts until the whole expression is done, so the composed picture
    // outlives the measurement.
    return MeasureContrast(ComposeInMemory(working, settings, style)->Shown(), settings, style,
                           page);
}

PageContrastReport CheckContrastOnBothPages(const Bitmap& working, const TLayoutSettings& settings,
                                            const TStyleState& style) {
    return MeasureContrastOnBothPages(ComposeInMemory(working, settings, style)->Shown(), settings,
                                      style);
}

} // namespace pagimar
