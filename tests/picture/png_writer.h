#pragma once

// Writes PNG files of any colour type, bit depth and interlace with libpng's writer, so that
// the decoder tests can hold every kind of file the format allows, made at test time.

#include <csetjmp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <png.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace pagimar::test {

struct PngFile {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // One sample per channel per pixel, rows top-down, each within the bit depth (palette
    // indices for a palette file).
    std::vector<unsigned> samples;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> paletteAlpha;  // tRNS of a palette file
    std::optional<png_color_16> transparent; // tRNS of a grey or RGB file
    bool colourChunks = false;               // gAMA, cHRM and sRGB that a reader could apply
};

inline int ChannelsOf(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// The samples of one row packed as PNG stores them: big-endian, most significant bits first.
inline std::vector<std::uint8_t> PackRow(const unsigned* samples, std::size_t count, int depth) {
    std::vector<std::uint8_t> bytes;
    if (depth == 16) {
        for (std::size_t i = 0; i < count; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(samples[i] >> 8));
            bytes.push_back(static_cast<std::uint8_t>(samples[i]));
        }
        return bytes;
    }
    if (depth == 8) {
        for (std::size_t i = 0; i < count; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(samples[i]));
        }
        return bytes;
    }
    const int perByte = 8 / depth;
    bytes.assign((count + perByte - 1) / perByte, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const int shift = 8 - depth * (static_cast<int>(i % perByte) + 1);
        bytes[i / perByte] |= static_cast<std::uint8_t>(samples[i] << shift);
    }
    return bytes;
}

namespace png_detail {

inline bool Write(png_structp png, png_infop info, FILE* out, const PngFile* file,
                  png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_init_io(png, out);
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, static_cast<png_uint_32>(file->width),
                 static_cast<png_uint_32>(file->height), file->bitDepth, file->colorType,
                 file->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!file->palette.empty()) {
        png_set_PLTE(png, info, file->palette.data(), static_cast<int>(file->palette.size()));
    }
    if (!file->paletteAlpha.empty()) {
        png_set_tRNS(png, info, file->paletteAlpha.data(),
                     static_cast<int>(file->paletteAlpha.size()), nullptr);
    }
    if (file->transparent) {
        png_color_16 colour = *file->transparent;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (file->colourChunks) {
        png_set_gAMA(png, info, 1.0);
        png_set_cHRM(png, info, 0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace png_detail

inline void WritePng(const std::filesystem::path& path, const PngFile& file) {
    const std::size_t perRow =
        static_cast<std::size_t>(file.width) * static_cast<std::size_t>(ChannelsOf(file.colorType));
    if (file.samples.size() != perRow * static_cast<std::size_t>(file.height)) {
        throw std::logic_error("sample count does not match the size");
    }
    std::vector<std::vector<std::uint8_t>> packed;
    std::vector<png_bytep> rows;
    for (int y = 0; y < file.height; ++y) {
        packed.push_back(PackRow(file.samples.data() + perRow * y, perRow, file.bitDepth));
    }
    for (auto& row : packed) {
        rows.push_back(row.data());
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        throw std::runtime_error("cannot create " + path.string());
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool written = info != nullptr && png_detail::Write(png, info, out, &file, rows.data());
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    std::fclose(out);
    if (!written) {
        throw std::runtime_error("libpng could not write " + path.string());
    }
}

} // namespace pagimar::test
