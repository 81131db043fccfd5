// libFuzzer target: any bytes through the JPEG decoder. Allowed outcomes: a picture whose size
// matches its storage, or InvalidPicture. Anything else (a crash, a sanitizer report, another
// exception) is a finding.

#include "common/errors.h"
#include "fuzz_limits.h"
#include "picture/jpeg_decoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const pagimar::Bitmap picture = pagimar::DecodeJpeg({data, size}, kFuzzMaxPixels);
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
