// Inputs kept from fuzzing (fuzz/README.md): every file in tests/picture/inputs/<format> goes
// through its decoder. A name that starts with "invalid-" must
// be refused with InvalidPicture; any other name must decode to a picture. Nothing else (a
// crash, a sanitizer report, another exception) may happen.

#include "common/errors.h"
#include "picture/codec/gif_decoder.h"
#include "picture/codec/jpeg_decoder.h"
#include "picture/codec/png_decoder.h"
#include "picture/codec/webp_decoder.h"
#include "picture_test_util.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const std::string& format) {
    std::vector<fs::path> files;
    const fs::path folder = fs::path(PAGIMAR_SOURCE_DIR) / "tests/picture/inputs" / format;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

template <class Decode> void CheckInputs(const std::string& format, Decode decode) {
    const std::vector<fs::path> files = Inputs(format);
    ASSERT_FALSE(files.empty()) << "no " << format << " inputs";
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::vector<std::uint8_t> bytes = test::ToBytes(test::ReadFileBytes(file));
        const bool invalid = file.filename().string().rfind("invalid-", 0) == 0;
        try {
            const Bitmap picture = decode(bytes);
            EXPECT_FALSE(invalid) << "decoded to " << picture.Width() << "x" << picture.Height();
            EXPECT_GT(picture.Width(), 0);
            EXPECT_GT(picture.Height(), 0);
        } catch (const InvalidPicture& e) {
            EXPECT_TRUE(invalid) << e.what();
        }
    }
}

TEST(FuzzRegression, JpegInputs) {
    CheckInputs("jpeg", [](const std::vector<std::uint8_t>& b) { return DecodeJpeg(b); });
}

TEST(FuzzRegression, GifInputs) {
    CheckInputs("gif", [](const std::vector<std::uint8_t>& b) { return DecodeGif(b); });
}

TEST(FuzzRegression, PngInputs) {
    CheckInputs("png", [](const std::vector<std::uint8_t>& b) { return DecodePng(b); });
}

TEST(FuzzRegression, WebpInputs) {
    CheckInputs("webp", [](const std::vector<std::uint8_t>& b) { return DecodeWebp(b); });
}

} // namespace
} // namespace pagimar
