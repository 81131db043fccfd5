#pragma once

#include "common/errors.h"
#include "picture/bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

// Pictures above one megapixel are refused while fuzzing: the refusal path is the same as for
// the program's 100-megapixel limit, and small pictures keep thousands of runs a second.
inline constexpr std::uint64_t kFuzzMaxPixels = 1'000'000;

// Runs one decoder over the bytes. Allowed outcomes: a picture whose size matches its
// storage, or InvalidPicture whose sentence keeps a library's text out. Anything else (a
// crash, a sanitizer report, another exception) is a finding.
template <typename Decode>
int FuzzDecode(Decode decode, const std::uint8_t* data, std::size_t size) {
    try {
        const pagimar::Bitmap picture = decode(std::span<const std::uint8_t>(data, size),
                                               kFuzzMaxPixels, nullptr, kWhiteBackdrop)
                                            .picture;
        if (picture.Width() <= 0 || picture.Height() <= 0 ||
            static_cast<std::uint64_t>(picture.Width()) * picture.Height() > kFuzzMaxPixels) {
            std::abort();
        }
        // Touch the first and the last byte, so that a short allocation shows up in ASan.
        volatile std::uint8_t sink = picture.Row(0)[0];
        sink = picture.Row(picture.Height() - 1)[picture.RowBytes() - 1];
        (void)sink;
    } catch (const pagimar::InvalidPicture& e) {
        // A damaged or foreign file's detail may be a library's English text: the sentence a
        // person reads must not carry it.
        const bool detailShown = e.Fault() == pagimar::PictureFault::kUnsupported ||
                                 e.Fault() == pagimar::PictureFault::kTooLarge;
        if (!detailShown && !e.Detail().empty() &&
            std::string_view(e.what()).find(e.Detail()) != std::string_view::npos) {
            std::abort();
        }
    }
    return 0;
}
