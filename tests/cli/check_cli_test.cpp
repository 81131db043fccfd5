// --check measures the design's contrast and writes nothing.
#include "cli/cli.h"
#include "picture/codec/jpeg_encoder.h"
#include "test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace pagimar::cli {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

TEST(CheckCli, PrintsTheRatiosAndWritesNothing) {
    TempDir dir;
    Bitmap white(400, 300);
    for (int y = 0; y < white.Height(); ++y) {
        std::fill(white.Row(y), white.Row(y) + white.RowBytes(), std::uint8_t{255});
    }
    test::WriteFileBytes(dir / "white.jpg", EncodeJpeg(white, 95));
    std::ostringstream out, err;
    // Opaque blocks: black text on white is 21:1 everywhere.
    const int code = cli::Run({"--check", "--set", "Opaco=100", "--set", "TextHex=#000000",
                          (dir / "white.jpg").string()},
                         out, err);
    ASSERT_EQ(code, kExitOk) << err.str();
    const std::string json = out.str();
    EXPECT_EQ(json.rfind("{\"posts\": {\"text\": {\"worst\": 21.00, \"median\": 21.00}", 0), 0u)
        << json;
    for (const char* key : {"\"perfil\"", "\"link\"", "\"visited\"", "\"suggested_text\": \"#"}) {
        EXPECT_NE(json.find(key), std::string::npos) << key;
    }
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(dir / "images"));
    EXPECT_FALSE(fs::exists(dir / "preview.html"));
}

TEST(CheckCli, ANonPictureFailsWithOneLine) {
    TempDir dir;
    test::WriteFileBytes(dir / "notes.jpg", "not a picture");
    std::ostringstream out, err;
    EXPECT_EQ(cli::Run({"--check", (dir / "notes.jpg").string()}, out, err), kExitFailed);
    EXPECT_NE(err.str().find("notes.jpg"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

} // namespace
} // namespace pagimar::cli
