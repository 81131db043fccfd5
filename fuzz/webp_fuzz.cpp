// libFuzzer target: any bytes through the WebP decoder.

#include "fuzz_decode.h"
#include "picture/webp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzDecode(&pagimar::DecodeWebp, data, size);
}
