#include "picture/export.h"

#include "common/atomic_file.h"
#include "picture/jpeg_encoder.h"
#include "picture/maketext.h"

#include <cstring>

namespace pagimar {

namespace {

constexpr int kStampQuality = 75;
constexpr int kStripQuality = 90;
constexpr int kBlockTitleSize = 50;

// The bottom two rows of the picture. A picture one row high gives that row twice (the
// strip's top row has no source row; repeating the bottom row keeps the background seamless).
Bitmap BottomStrip(const Bitmap& picture) {
    Bitmap strip(picture.Width(), 2);
    const int height = picture.Height();
    for (int y = 0; y < 2; ++y) {
        int source = height - 2 + y;
        if (source < 0) {
            source = height - 1;
        }
        if (source >= 0) {
            std::memcpy(strip.Row(y), picture.Row(source), picture.RowBytes());
        }
    }
    return strip;
}

} // namespace

void EscreveImg(const Bitmap& working, const TLayoutSettings& settings, const TStyleState& style,
                const std::filesystem::path& imagesFolder,
                const std::function<void()>& processEvents) {
    // Both copies are taken before the pending events run: a handler that runs there may
    // change or empty the working picture, and this run keeps working on what it started with.
    Bitmap stamped(working);

    if (settings.comfundo) {
        Bitmap strip = BottomStrip(working);
        WriteFileAtomically(imagesFolder / "1image_fnd.jpg", EncodeJpeg(strip, kStripQuality));
    }

    if (processEvents) {
        processEvents();
    }

    const auto& s = settings;
    const TColor title = style.TitleColor;
    const TColor shadow = style.ShadowColor;
    const std::string& face = style.TitleFontName;
    // The maker's mark (an empty text), then each title over its own shadow.
    const TextStamp stamps[] = {
        {"", "Arial", title, 0, 0, 20},
        {s.PostsName, face, shadow, s.HorMen, s.VerMen - 42, kBlockTitleSize},
        {s.PostsName, face, title, s.HorMen + 4, s.VerMen - 45, kBlockTitleSize},
        {s.PerfilName, face, shadow, s.HorPerfil, s.VerPerfil - 42, kBlockTitleSize},
        {s.PerfilName, face, title, s.HorPerfil + 4, s.VerPerfil - 45, kBlockTitleSize},
        {s.titulopag, face, shadow, s.HorTit - 5, s.VerTit + 5, style.TitleFontSize},
        {s.titulopag, face, title, s.HorTit, s.VerTit, style.TitleFontSize},
    };
    for (const TextStamp& stamp : stamps) {
        StampText(stamped, stamp);
    }

    WriteFileAtomically(imagesFolder / "1image.jpg", EncodeJpeg(stamped, kStampQuality));
}

} // namespace pagimar
