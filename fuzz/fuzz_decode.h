#pragma once

#include "common/errors.h"
#include "picture/bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <span>

// Pictures above one megapixel are refused while fuzzing: the refusal path is the same as for
// the program's 100-megapixel limit, and small pictures keep thousands of runs a second.
inline constexpr std::uint64_t kFuzzMaxPixels = 1'000'000;

// Runs one decoder over the bytes. Allowed outcomes: a picture whose size matches its
// storage, or InvalidPicture. Anything else (a crash, a sanitizer report, another exception)
// is a finding.
template <typename Decode>
int FuzzDecode(Decode decode, const std::uint8_t* data, std::size_t size) {
    try {
        const pagimar::Bitmap picture =
            decode(std::span<const std::uint8_t>(data, size), kFuzzMaxPixels);
        if (picture.Width() <= 0 || picture.Height() <= 0 ||
            static_cast<std::uint64_t>(picture.Width()) * picture.Height() > kFuzzMaxPixels) {
            std::abort();
        }
        // Touch the first and the last byte, so that a short allocation shows up in ASan.
        volatile std::uint8_t sink = picture.Row(0)[0];
        sink = picture.Row(picture.Height() - 1)[picture.RowBytes() - 1];
        (void)sink;
    } catch (const pagimar::InvalidPicture&) {
    }
    return 0;
}
