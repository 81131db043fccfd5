// libFuzzer target: any bytes through the JPEG decoder.

#include "fuzz_decode.h"
#include "picture/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzDecode(&pagimar::DecodeJpeg, data, size);
}
