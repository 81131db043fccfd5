#pragma once

// A design with real composed pictures: JPEG streams made by the program's own encoder at the
// qualities the picture export uses, from a picture made at run time.

#include "export/page_model.h"
#include "picture/bitmap.h"
#include "picture/codec/jpeg_encoder.h"
#include "test_support.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace pagimar::test {

// A sky-to-sea gradient with a band of checks, so the pictures are not flat.
inline Bitmap MakeLayoutPicture(int width, int height) {
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = row + 3 * x;
            const bool check = y > height / 3 && y < height / 2 && ((x / 16 + y / 16) % 2 == 0);
            p[0] = static_cast<std::uint8_t>(120 + (y * 135) / (height > 1 ? height - 1 : 1));
            p[1] = static_cast<std::uint8_t>(check ? 60 : 90 + (x * 100) / (width > 1 ? width : 1));
            p[2] = static_cast<std::uint8_t>(check ? 200 : 40);
        }
    }
    return picture;
}

class ExportFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path layoutFolder = dir / "layout";
    TLayoutSettings settings;
    TStyleState style;

    // The composed pictures in memory as the picture export keeps them: images/1image.jpg
    // (and, with comfundo, 1image_fnd.jpg: the bottom two rows). The same bytes are written
    // under layoutFolder, for the tests to compare with; no export reads them.
    std::shared_ptr<const ComposedPicture> Compose(int width, int height) {
        const std::filesystem::path images = layoutFolder / "images";
        std::filesystem::create_directories(images);
        const Bitmap picture = MakeLayoutPicture(width, height);
        JpegBytes bytes = EncodeJpegBytes(picture, 75);
        WriteFileBytes(images / "1image.jpg", std::string(bytes.begin(), bytes.end()));
        std::optional<JpegBytes> stripBytes;
        if (settings.comfundo) {
            Bitmap strip(width, 2);
            std::memcpy(strip.Row(0), picture.Row(height - 2), 2 * picture.RowBytes());
            stripBytes = EncodeJpegBytes(strip, 90);
            WriteFileBytes(images / "1image_fnd.jpg",
                           std::string(stripBytes->begin(), stripBytes->end()));
        }
        return std::make_shared<const ComposedPicture>(std::move(bytes), std::move(stripBytes),
                                                       width, height);
    }

    PageModel Model(int width = 800, int height = 500) {
        return BuildPageModel(settings, style, Compose(width, height));
    }

    // The model with every picture it may have besides the title picture: any composed
    // picture stands for the 2x one, made-up bytes for the block titles' pictures.
    PageModel WithEveryPicture() {
        PageModel m = Model();
        m.picture2x = m.pictures;
        m.postsTitleImage = BlockTitleImage{"posts png", "", 40, 30, 131, 53};
        m.profileTitleImage = BlockTitleImage{"perfil png", "", 500, 30, 120, 53};
        return m;
    }
};

} // namespace pagimar::test
