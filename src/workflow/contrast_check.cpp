#include "workflow/contrast_check.h"

#include "picture/codec/jpeg_decoder.h"
#include "picture/codec/jpeg_encoder.h"
#include "picture/composed_names.h"
#include "picture/text/maketext.h"
#include "workflow/picture_layout.h"

namespace pagimar {

namespace {}

Bitmap ComposeInMemory(const Bitmap& working, const TLayoutSettings& settings,
                       const TStyleState& style) {
    Bitmap stamped(working);
    for (const TextStamp& stamp : TitleStamps(settings, style)) {
        StampText(stamped, stamp);
    }
    const std::string jpeg = EncodeJpeg(stamped, kComposedQuality);
    return DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()));
}

ContrastReport CheckContrast(const Bitmap& working, const TLayoutSettings& settings,
                             const TStyleState& style) {
    return MeasureContrast(ComposeInMemory(working, settings, style), settings, style);
}

} // namespace pagimar
