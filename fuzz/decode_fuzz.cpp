// libFuzzer target: any bytes through the decoder of one row of the picture format table, the
// row named by PAGIMAR_FUZZ_FORMAT (fuzz/CMakeLists.txt builds this file once per row).

#include "fuzz_decode.h"
#include "picture/codec/picture_formats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

const pagimar::PictureFormat& FuzzedFormat() {
    static const pagimar::PictureFormat* const format = [] {
        const std::string_view wanted = PAGIMAR_FUZZ_FORMAT;
        for (const pagimar::PictureFormat& row : pagimar::PictureFormats()) {
            if (std::ranges::equal(row.name, wanted, [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                return &row;
            }
        }
        std::fprintf(stderr, "no picture format named %s\n", PAGIMAR_FUZZ_FORMAT);
        std::abort();
    }();
    return *format;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static_cast<void>(FuzzedFormat());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzDecode(FuzzedFormat().decode, data, size);
}
