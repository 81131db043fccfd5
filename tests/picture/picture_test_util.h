#pragma once

// Helpers shared by the picture tests: pictures made at run time, PNM files for the
// libjpeg-turbo tools (cjpeg, djpeg) that serve as the independent oracle, and running them.

#include "common/errors.h"
#include "picture/bitmap.h"
#include "picture/codec/decode_observer.h"
#include "test_support.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace pagimar::test {

inline std::vector<std::uint8_t> ToBytes(const std::string& s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Quotes a path for /bin/sh.
// The fault with which `decode` refuses its input; a decode that succeeds is a test failure.
template <typename Decode> PictureFault FaultOf(Decode decode) {
    try {
        decode();
    } catch (const InvalidPicture& e) {
        return e.Fault();
    }
    ADD_FAILURE() << "decoded";
    return PictureFault::kNotAPicture;
}

inline std::string Quote(const std::filesystem::path& p) {
    std::string out = "'";
    for (char c : p.string()) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Runs a shell command; fails the test (and throws, to stop it) when it does not exit 0.
inline void RunTool(const std::string& command) {
    int status = std::system((command + " 2>/dev/null").c_str());
    if (status != 0) {
        ADD_FAILURE() << "command failed (" << status << "): " << command;
        throw std::runtime_error("command failed: " + command);
    }
}

// Runs a tool that may finish with a warning (libjpeg-turbo's tools exit 2 then, after
// writing their output in full).
inline void RunToolAllowingWarnings(const std::string& command) {
    int status = std::system((command + " 2>/dev/null").c_str());
    if (status != 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 2)) {
        ADD_FAILURE() << "command failed (" << status << "): " << command;
        throw std::runtime_error("command failed: " + command);
    }
}

// A picture with smooth gradients and some sharp detail, so that JPEG coding has real work.
inline Bitmap MakePattern(int width, int height, int seed = 0) {
    Bitmap picture(width, height);
    std::uint32_t noise = 12345u + static_cast<std::uint32_t>(seed) * 7919u;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            std::uint8_t* p = row + 3 * x;
            p[0] = static_cast<std::uint8_t>((x * 255) / (width > 1 ? width - 1 : 1));
            p[1] = static_cast<std::uint8_t>((y * 255) / (height > 1 ? height - 1 : 1));
            p[2] = ((x / 5 + y / 7) % 2 == 0) ? static_cast<std::uint8_t>(200 + (noise >> 28))
                                              : static_cast<std::uint8_t>(30 + (noise >> 27));
        }
    }
    return picture;
}

// Writes the picture as a binary PPM (P6, RGB).
inline void WritePpm(const std::filesystem::path& file, const Bitmap& picture) {
    std::string bytes = "P6\n" + std::to_string(picture.Width()) + " " +
                        std::to_string(picture.Height()) + "\n255\n";
    bytes.reserve(bytes.size() + picture.RowBytes() * static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            bytes += static_cast<char>(row[3 * x + 2]);
            bytes += static_cast<char>(row[3 * x + 1]);
            bytes += static_cast<char>(row[3 * x + 0]);
        }
    }
    WriteFileBytes(file, bytes);
}

// Reads a binary PPM (P6) or PGM (P5, grey replicated into three channels) with maxval 255.
inline Bitmap ReadPnm(const std::filesystem::path& file) {
    const std::string bytes = ReadFileBytes(file);
    std::size_t pos = 0;
    auto token = [&]() {
        for (;;) {
            while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) {
                ++pos;
            }
            if (pos < bytes.size() && bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') {
                    ++pos;
                }
                continue;
            }
            break;
        }
        std::size_t start = pos;
        while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) {
            ++pos;
        }
        return bytes.substr(start, pos - start);
    };
    const std::string magic = token();
    const int width = std::stoi(token());
    const int height = std::stoi(token());
    const int maxval = std::stoi(token());
    ++pos; // the single whitespace after maxval
    if ((magic != "P6" && magic != "P5") || maxval != 255) {
        throw std::runtime_error("unsupported PNM " + file.string());
    }
    const int channels = magic == "P6" ? 3 : 1;
    if (bytes.size() - pos < static_cast<std::size_t>(width) * height * channels) {
        throw std::runtime_error("short PNM " + file.string());
    }
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data()) + pos;
            if (channels == 3) {
                row[3 * x + 2] = in[0];
                row[3 * x + 1] = in[1];
                row[3 * x + 0] = in[2];
            } else {
                row[3 * x + 0] = row[3 * x + 1] = row[3 * x + 2] = in[0];
            }
            pos += static_cast<std::size_t>(channels);
        }
    }
    return picture;
}

// The stamp tests draw on a grey picture, so that white ink and untouched pixels can be told
// apart.
constexpr std::uint8_t kGrey = 200;

inline Bitmap Grey(int width, int height) {
    Bitmap picture(width, height);
    std::fill(picture.Data(), picture.Data() + picture.RowBytes() * height, kGrey);
    return picture;
}

// Compares two pictures pixel by pixel, each channel within `tolerance` steps (0: exactly);
// reports the first difference.
inline ::testing::AssertionResult SamePixels(const Bitmap& actual, const Bitmap& expected,
                                             int tolerance = 0) {
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
        return ::testing::AssertionFailure()
               << "size " << actual.Width() << "x" << actual.Height() << ", expected "
               << expected.Width() << "x" << expected.Height();
    }
    for (int y = 0; y < actual.Height(); ++y) {
        for (int x = 0; x < actual.Width() * 3; ++x) {
            const int difference = int(actual.Row(y)[x]) - int(expected.Row(y)[x]);
            if (difference > tolerance || -difference > tolerance) {
                return ::testing::AssertionFailure()
                       << "first difference at pixel (" << x / 3 << ", " << y << ") channel "
                       << x % 3 << ": " << int(actual.Row(y)[x])
                       << " != " << int(expected.Row(y)[x]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// libwebp's own decode of a WebP (dwebp's RGBA, written to `pam`) composed over white with the
// program's rounding: the reference pixels of a WebP with alpha.
inline Bitmap DwebpOverWhite(const std::filesystem::path& webp, const std::filesystem::path& pam) {
    RunTool("dwebp -pam " + Quote(webp) + " -o " + Quote(pam));
    const std::string bytes = ReadFileBytes(pam);
    const std::size_t end = bytes.find("ENDHDR\n");
    if (end == std::string::npos) {
        throw std::runtime_error("not a PAM file: " + pam.string());
    }
    const auto number = [&](const std::string& key) {
        return std::stoi(bytes.substr(bytes.find(key + " ") + key.size() + 1));
    };
    const int width = number("WIDTH");
    const int height = number("HEIGHT");
    if (number("DEPTH") != 4) {
        throw std::runtime_error("not RGBA: " + pam.string());
    }
    Bitmap out(width, height);
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data()) + end + 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, in += 4) {
            const unsigned a = in[3];
            for (int c = 0; c < 3; ++c) {
                out.Row(y)[3 * x + 2 - c] =
                    static_cast<std::uint8_t>((a * in[c] + (255 - a) * 255 + 127) / 255);
            }
        }
    }
    return out;
}

// Records what a decoder tells its observer.
class RowRecorder final : public DecodeObserver {
public:
    const Bitmap* picture = nullptr;
    const std::uint8_t* storage = nullptr; // the picture's pixels when Begin was called
    std::vector<int> rows;
    bool keptCalled = false;
    Bitmap kept;

    void Begin(const Bitmap& p) noexcept override {
        picture = &p;
        storage = p.Data();
    }
    void RowsReady(int n) noexcept override { rows.push_back(n); }
    void Keep(Bitmap p) noexcept override {
        keptCalled = true;
        kept = std::move(p);
    }
};

// The BGR bytes of one pixel as "B,G,R" text, for readable failures.
inline std::string PixelText(const Bitmap& picture, int x, int y) {
    const std::uint8_t* p = picture.Row(y) + 3 * x;
    std::ostringstream out;
    out << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    return out.str();
}

} // namespace pagimar::test
