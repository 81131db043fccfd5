// libFuzzer target: any bytes through the GIF decoder.

#include "fuzz_decode.h"
#include "picture/gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzDecode(&pagimar::DecodeGif, data, size);
}
