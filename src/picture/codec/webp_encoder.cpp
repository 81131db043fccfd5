/*
 * Encodes a Bitmap as a lossy WebP returned in a string. EncodeWebp checks the size and settings,
 * imports the pixels into a libwebp picture, and encodes them through a memory writer. WebpJob
 * owns both libwebp objects, so a throw at any later step still frees them.
 */
#include "picture/codec/webp_encoder.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <webp/encode.h>

namespace pagimar {

namespace {

// Owns what WebPPictureImportBGR allocates in the picture and the bytes the writer gathers.
struct WebpJob {
    WebPPicture picture;
    WebPMemoryWriter writer;
    // Stays false until WebPPictureInit succeeds, so the destructor does not free a picture whose
    // pointers were never set.
    bool pictureReady = false;
    WebpJob() { WebPMemoryWriterInit(&writer); }
    ~WebpJob() {
        if (pictureReady) {
            WebPPictureFree(&picture);
        }
        WebPMemoryWriterClear(&writer);
    }
    WebpJob(const WebpJob&) = delete;
    WebpJob& operator=(const WebpJob&) = delete;
};

[[noreturn]] void Fail(WebPEncodingError error) {
    switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        throw std::bad_alloc();
    case VP8_ENC_ERROR_BAD_DIMENSION:
        throw std::runtime_error("WebP: the picture is larger than WebP holds");
    default:
        throw std::runtime_error("WebP: libwebp error " + std::to_string(static_cast<int>(error)));
    }
}

} // namespace

std::string EncodeWebp(const Bitmap& picture, int quality) {
    if (picture.Empty() || picture.Width() < 1) {
        throw std::runtime_error("WebP: empty picture");
    }
    if (picture.Width() > WEBP_MAX_DIMENSION || picture.Height() > WEBP_MAX_DIMENSION) {
        Fail(VP8_ENC_ERROR_BAD_DIMENSION);
    }
    WebPConfig config;
    // libwebp accepts only 0 to 100, so 130 becomes 100 and -5 becomes 0.
    if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO,
                          static_cast<float>(std::clamp(quality, 0, 100)))) {
        throw std::runtime_error("WebP: libwebp was built for another interface version");
    }
    if (!WebPValidateConfig(&config)) {
        throw std::runtime_error("WebP: libwebp refused its settings");
    }

    WebpJob job;
    if (!WebPPictureInit(&job.picture)) {
        throw std::runtime_error("WebP: libwebp was built for another interface version");
    }
    // Imported as ARGB, so that the encoder makes YUV itself with the dithering the photo
    // preset asks for (as cwebp does); imported straight to YUV it would be left out.
    job.picture.use_argb = 1;
    // The size must be set before the import, which allocates by it.
    job.picture.width = picture.Width();
    job.picture.height = picture.Height();
    // Set before the import so that a failed one still has its allocations freed.
    job.pictureReady = true;
    if (!WebPPictureImportBGR(&job.picture, picture.Row(0), static_cast<int>(picture.RowBytes()))) {
        // A failed import that left no error code is treated as out of memory, since Fail would
        // otherwise report a meaningless success code.
        Fail(job.picture.error_code != VP8_ENC_OK ? job.picture.error_code
                                                  : VP8_ENC_ERROR_OUT_OF_MEMORY);
    }
    job.picture.writer = WebPMemoryWrite;
    // WebPMemoryWrite finds the writer to append to through custom_ptr, so both must be set before
    // WebPEncode.
    job.picture.custom_ptr = &job.writer;
    if (!WebPEncode(&config, &job.picture)) {
        Fail(job.picture.error_code);
    }
    // Copies the bytes, because the job's destructor releases the writer's memory on return.
    return std::string(reinterpret_cast<const char*>(job.writer.mem), job.writer.size);
}

} // namespace pagimar
