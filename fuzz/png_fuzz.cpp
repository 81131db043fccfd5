// libFuzzer target: any bytes through the PNG decoder.

#include "fuzz_decode.h"
#include "picture/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzDecode([](std::span<const std::uint8_t> bytes,
                         std::uint64_t maxPixels) { return pagimar::DecodePng(bytes, maxPixels); },
                      data, size);
}
