// --check measures the design's contrast and writes nothing: the classic page's report, then
// the modern pages' under "modern".
#include "../analysis/wcag_by_hand.h"
#include "cli/cli.h"
#include "cli/options.h"
#include "picture/codec/jpeg_encoder.h"
#include "picture/codec/picture_loader.h"
#include "test_support.h"
#include "workflow/contrast_check.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace pagimar::cli {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Runs the command in-process through cli::Run with string streams, so the exit code, the printed
// report and the files left in the folder can all be checked from one call.
TEST(CheckCli, PrintsTheRatiosAndWritesNothing) {
    TempDir dir;
    Bitmap white(400, 300);
    for (int y = 0; y < white.Height(); ++y) {
        std::fill(white.Row(y), white.Row(y) + white.RowBytes(), std::uint8_t{255});
    }
    test::WriteFileBytes(dir / "white.jpg", EncodeJpeg(white, 95));
    std::ostringstream out, err;
    // Opaque blocks: black text on white is 21:1 everywhere.
    const int code = cli::Run(
        {"--check", "--set", "Opaco=100", "--set", "TextHex=#000000", (dir / "white.jpg").string()},
        out, err);
    // An assertion that stops the test, since checking the JSON of a failed run would only bury
    // the message in err.
    ASSERT_EQ(code, kExitOk) << err.str();
    const std::string json = out.str();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // posts must come first, its text ratios first within it and with two decimals.
    EXPECT_EQ(json.rfind("{\"posts\": {\"text\": {\"worst\": 21.00, \"median\": 21.00}", 0), 0u)
        << json;
    for (const char* key : {"\"perfil\"", "\"link\"", "\"visited\"", "\"suggested_text\": \"#"}) {
        EXPECT_NE(json.find(key), std::string::npos) << key;
    }
    // A single newline keeps the whole report on one line of output.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(dir / "images"));
    EXPECT_FALSE(fs::exists(dir / "preview.html"));
}

TEST(CheckCli, ANonPictureFailsWithOneLine) {
    TempDir dir;
    test::WriteFileBytes(dir / "notes.jpg", "not a picture");
    std::ostringstream out, err;
    // A failed run must leave standard output empty, so a program reading it never takes an error
    // for a report; the message goes to err and names the file.
    EXPECT_EQ(cli::Run({"--check", (dir / "notes.jpg").string()}, out, err), kExitFailed);
    EXPECT_NE(err.str().find("notes.jpg"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

// Every byte gets the same value, so the picture is a neutral grey and channel order doesn't
// matter.
Bitmap FlatPicture(int width, int height, std::uint8_t value) {
    Bitmap picture(width, height);
    for (int y = 0; y < picture.Height(); ++y) {
        std::fill(picture.Row(y), picture.Row(y) + picture.RowBytes(), value);
    }
    return picture;
}

// A dark design over a flat white or black picture (values a JPEG keeps exactly), both
// blocks inside the picture and no title stamped on it. The modern numbers are checked
// against WCAG 2 worked out by hand; the classic keys come first, exactly as the classic
// report alone is written, so what --check printed before is still there byte for byte.
TEST(CheckCli, AddsTheModernPagesUnderModern) {
    using Json = nlohmann::ordered_json;
    // This list is used twice: applied to `design` for the expected classic report, and passed as
    // --set arguments to the run. The boxes span x 10-160 and 200-350, y 120-220, inside the
    // 400x300 picture, and the two zero flags keep those heights in force.
    const std::vector<std::string> sets = {
        "Opaco=80",           "BlockHex=#202020", "TextHex=#EEEEEE", "LinkHex=#80B0FF",
        "VisitedHex=#C8A0FF", "titulopag=",       "PostsName=",      "PerfilName=",
        "HorMen=10",          "VerMen=120",       "LarMens=150",     "AltMens=100",
        "Infin_Mens=0",       "HorPerfil=200",    "VerPerfil=120",   "LarPerfil=150",
        "AltPerfil=100",      "Infin_Perfil=0"};
    Options design;
    for (const std::string& assignment : sets) {
        ApplySetting(assignment, design);
    }
    // These colours repeat the hex values in `sets` and must be changed together with them.
    const TColor block = RgbColor(0x20, 0x20, 0x20);
    const std::pair<const char*, TColor> colours[] = {{"text", RgbColor(0xEE, 0xEE, 0xEE)},
                                                      {"link", RgbColor(0x80, 0xB0, 0xFF)},
                                                      {"visited", RgbColor(0xC8, 0xA0, 0xFF)}};
    const std::vector<std::string> blockKeys = {"text", "link", "visited", "suggested_text"};
    const std::vector<std::string> summaryKeys = {"worst", "median"};
    // ordered_json keeps keys in the order they were printed, so comparing these names checks
    // order as well as presence; the plain json type would sort them.
    const auto keys = [](const Json& object) {
        std::vector<std::string> names;
        for (const auto& item : object.items()) {
            names.push_back(item.key());
        }
        return names;
    };

    // At 80 % the dark block shows dark over either picture: white reads best over it.
    for (const std::uint8_t value : {std::uint8_t{255}, std::uint8_t{0}}) {
        SCOPED_TRACE(value == 255 ? "white picture" : "black picture");
        TempDir dir;
        const fs::path file = dir / "flat.jpg";
        test::WriteFileBytes(file, EncodeJpeg(FlatPicture(400, 300, value), 95));
        std::vector<std::string> args = {"--check"};
        for (const std::string& assignment : sets) {
            args.insert(args.end(), {"--set", assignment});
        }
        args.push_back(file.string());
        std::ostringstream out, err;
        ASSERT_EQ(cli::Run(args, out, err), kExitOk) << err.str();
        const std::string printed = out.str();

        // Measured from the JPEG loaded back from disk, not from the bitmap that was encoded, so
        // both reports start from the same decoded pixels.
        std::string classic = ContrastReportJson(
            CheckContrast(LoadPictureChecked(file).picture, design.settings, design.style));
        classic.pop_back(); // its closing brace now comes after "modern"
        EXPECT_EQ(printed.rfind(classic + ", \"modern\": {\"posts\": {", 0), 0u) << printed;
        ASSERT_TRUE(printed.ends_with("}}\n")) << printed;

        const Json report = Json::parse(printed);
        EXPECT_EQ(keys(report), (std::vector<std::string>{"posts", "perfil", "modern"}));
        EXPECT_EQ(keys(report["modern"]), (std::vector<std::string>{"posts", "perfil"}));
        const TColor picture = RgbColor(value, value, value);
        for (const char* name : {"posts", "perfil"}) {
            SCOPED_TRACE(name);
            const Json& classicBlock = report[name];
            const Json& modernBlock = report["modern"][name];
            EXPECT_EQ(keys(classicBlock), blockKeys);
            EXPECT_EQ(keys(modernBlock), blockKeys);
            // The classic page blends the text with the picture too. Over white, black text shows
            // as 51 on a 255 block; over black, as 0 on 204. White text would equal its block both
            // times, a ratio of 1.
            EXPECT_EQ(classicBlock["suggested_text"], "#000000");
            // The modern block's channels show as 0.8*32 + 0.2*255 = 76.6 over white and 25.6 over
            // black.
            EXPECT_EQ(modernBlock["suggested_text"], "#FFFFFF");
            for (const auto& [part, colour] : colours) {
                SCOPED_TRACE(part);
                EXPECT_EQ(keys(modernBlock[part]), summaryKeys);
                // The 0.8 is Opaco=80 from `sets`. A flat picture gives every pixel the same
                // ratio, so worst and median share one expected value.
                const double expected = test::ModernRatioByHand(colour, block, 0.8, picture);
                EXPECT_NEAR(modernBlock[part]["worst"].get<double>(), expected,
                            test::kRoundingSlack);
                EXPECT_NEAR(modernBlock[part]["median"].get<double>(), expected,
                            test::kRoundingSlack);
            }
        }
    }
}

} // namespace
} // namespace pagimar::cli
