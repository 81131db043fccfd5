// The picture format table: each kind of file is sniffed to its own row, each row decodes its
// kind and refuses the others, and the lists built from the table (the fuzz targets, the
// regression inputs) follow it.

#include "common/errors.h"
#include "picture/codec/decode_limits.h"
#include "picture/codec/jpeg_encoder.h"
#include "picture/codec/picture_formats.h"
#include "picture_test_util.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace pagimar {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Input(const std::string& relative) {
    return test::ReadFileBytes(fs::path(PAGIMAR_SOURCE_DIR) / "tests/picture/inputs" / relative);
}

struct Sample {
    std::string format; // the row's name
    std::string bytes;
    int width;
    int height;
};

// A small whole file of each kind the table holds.
std::vector<Sample> Samples() {
    return {
        {"JPEG", EncodeJpeg(test::MakePattern(8, 6), 90), 8, 6},
        {"PNG", Input("png/one-pixel.png"), 1, 1},
        {"GIF", Input("gif/one-pixel.gif"), 1, 1},
        {"WebP", Input("webp/one-pixel-lossless.webp"), 1, 1},
    };
}

std::span<const std::uint8_t> Head(const std::vector<std::uint8_t>& bytes) {
    return std::span<const std::uint8_t>(bytes).first(std::min(bytes.size(), kSniffBytes));
}

TEST(PictureFormats, EachKindIsSniffedToItsOwnRowAndDecodedByIt) {
    const std::vector<Sample> samples = Samples();
    ASSERT_EQ(samples.size(), PictureFormats().size()) << "a row without a sample here";
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.format);
        const std::vector<std::uint8_t> bytes = test::ToBytes(sample.bytes);
        const PictureFormat* format = SniffPictureFormat(Head(bytes));
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->name, sample.format);

        test::RowRecorder observer;
        const LoadedPicture loaded =
            format->decode(bytes, kMaxPicturePixels, &observer, kWhiteBackdrop);
        EXPECT_EQ(loaded.picture.Width(), sample.width);
        EXPECT_EQ(loaded.picture.Height(), sample.height);
        EXPECT_FALSE(loaded.incomplete);
        // Every row tells the observer of the picture and, last, of all its rows.
        EXPECT_NE(observer.picture, nullptr);
        ASSERT_FALSE(observer.rows.empty());
        EXPECT_EQ(observer.rows.back(), sample.height);
        EXPECT_FALSE(observer.keptCalled);

        // No other row claims the file, and every other decoder refuses it as foreign.
        for (const PictureFormat& other : PictureFormats()) {
            if (&other == format) {
                continue;
            }
            SCOPED_TRACE(other.name);
            EXPECT_FALSE(other.sniff(Head(bytes)));
            EXPECT_EQ(test::FaultOf([&] {
                          static_cast<void>(
                              other.decode(bytes, kMaxPicturePixels, nullptr, kWhiteBackdrop));
                      }),
                      PictureFault::kNotAPicture);
        }
    }
}

TEST(PictureFormats, EachRowRefusesMorePixelsThanAllowed) {
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.format);
        const std::vector<std::uint8_t> bytes = test::ToBytes(sample.bytes);
        const PictureFormat* format = SniffPictureFormat(Head(bytes));
        ASSERT_NE(format, nullptr);
        const auto allowed = static_cast<std::uint64_t>(sample.width) * sample.height - 1;
        EXPECT_EQ(test::FaultOf([&] {
                      static_cast<void>(format->decode(bytes, allowed, nullptr, kWhiteBackdrop));
                  }),
                  PictureFault::kTooLarge);
    }
}

TEST(PictureFormats, ASignatureCutShortOrNearlyRightIsNoFormat) {
    const std::vector<std::string> heads = {
        std::string(),
        std::string("\xFF", 1),            // half the JPEG start-of-image marker
        std::string("\xD8\xFF", 2),        // the marker's bytes the wrong way round
        std::string("\x89PNG\r\n\x1a", 7), // the PNG signature without its last byte
        "GIF8",
        "GIF88a",
        std::string("RIFF\x10\0\0\0WEB", 11),
        std::string("RIFF\x10\0\0\0WAVE", 12),
        std::string("BM6\0\0\0", 6),
        "hello, world",
    };
    for (const std::string& head : heads) {
        SCOPED_TRACE(head);
        const std::vector<std::uint8_t> bytes = test::ToBytes(head);
        EXPECT_EQ(SniffPictureFormat(bytes), nullptr);
    }
}

TEST(PictureFormats, RowsHaveDistinctNamesAndExtensions) {
    std::set<std::string> names;
    std::set<std::string_view> extensions;
    for (const PictureFormat& format : PictureFormats()) {
        SCOPED_TRACE(format.name);
        EXPECT_TRUE(names.insert(Lower(format.name)).second) << "name used twice";
        EXPECT_NE(format.sniff, nullptr);
        EXPECT_NE(format.decode, nullptr);
        EXPECT_FALSE(format.extensions.empty());
        for (std::string_view extension : format.extensions) {
            EXPECT_TRUE(extensions.insert(extension).second) << extension << " used twice";
            EXPECT_EQ(Lower(extension), extension);
            EXPECT_EQ(extension.find_first_of(". *"), std::string_view::npos) << extension;
        }
    }
}

TEST(PictureFormats, FuzzTargetsAndRegressionInputsFollowTheTable) {
    // The names the build reads from the table's source for the fuzz targets.
    std::vector<std::string> fromTable;
    for (const PictureFormat& format : PictureFormats()) {
        fromTable.push_back(Lower(format.name));
    }
    std::vector<std::string> built;
    std::string list = PAGIMAR_PICTURE_FORMATS;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        built.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(built, fromTable);

    // Every fuzz target's kind keeps its regression inputs, and no inputs lie unused.
    std::vector<std::string> folders;
    for (const auto& entry :
         fs::directory_iterator(fs::path(PAGIMAR_SOURCE_DIR) / "tests/picture/inputs")) {
        if (entry.is_directory()) {
            folders.push_back(entry.path().filename().string());
        }
    }
    std::sort(folders.begin(), folders.end());
    std::vector<std::string> sorted = fromTable;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(folders, sorted);
}

} // namespace
} // namespace pagimar
