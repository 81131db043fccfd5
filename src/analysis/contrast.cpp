#include "analysis/contrast.h"

#include "analysis/palette.h"
#include "picture/bitmap.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pagimar {
namespace {

// A picture value as one number: red in bits 16-23, green 8-15, blue 0-7.
using PixelKey = std::uint32_t;

constexpr int RedOfKey(PixelKey k) {
    return static_cast<int>(k >> 16);
}
constexpr int GreenOfKey(PixelKey k) {
    return static_cast<int>((k >> 8) & 0xFF);
}
constexpr int BlueOfKey(PixelKey k) {
    return static_cast<int>(k & 0xFF);
}

double Linearise(double channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RoundToHundredths(double value) {
    return std::round(value * 100.0) / 100.0;
}

TColor ReadColour(const std::string& text, const char* name) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    bool ok = text.size() == 7 && text[0] == '#';
    int channels[3] = {};
    for (int i = 0; ok && i < 3; ++i) {
        const int high = digit(text[1 + 2 * i]);
        const int low = digit(text[2 + 2 * i]);
        ok = high >= 0 && low >= 0;
        channels[i] = high * 16 + low;
    }
    if (!ok) {
        throw std::invalid_argument(std::string(name) + " is not a colour text: \"" + text + "\"");
    }
    return RgbColor(channels[0], channels[1], channels[2]);
}

// The luminance of one colour shown at opacity `a` over every possible picture value, as
// per-channel tables already weighted, so a pixel's luminance is three look-ups and a sum.
class BlendLuminance {
public:
    BlendLuminance(TColor colour, double a) {
        const double colourChannels[3] = {static_cast<double>(RedOf(colour)),
                                          static_cast<double>(GreenOf(colour)),
                                          static_cast<double>(BlueOf(colour))};
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int c = 0; c < 3; ++c) {
            for (int v = 0; v < 256; ++v) {
                table_[c][v] = weights[c] * Linearise(a * colourChannels[c] + (1.0 - a) * v);
            }
        }
    }
    double Over(PixelKey p) const {
        return table_[0][RedOfKey(p)] + table_[1][GreenOfKey(p)] + table_[2][BlueOfKey(p)];
    }

private:
    std::array<std::array<double, 256>, 3> table_{};
};

// The distinct picture values under a block and how many pixels carry each: the ratios
// depend only on the value, so each is worked out once.
struct AreaValues {
    std::vector<PixelKey> keys; // ascending
    std::vector<std::uint32_t> counts;
    std::uint64_t total = 0;
};

struct Area {
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
};

Area ClipBlock(const Bitmap& picture, long long left, long long top, long long width,
               long long height, bool toBottom) {
    const long long w = picture.Width();
    const long long h = picture.Height();
    Area area;
    area.left = static_cast<int>(std::clamp(left, 0LL, w));
    area.top = static_cast<int>(std::clamp(top, 0LL, h));
    area.right = static_cast<int>(std::clamp(left + width, 0LL, w));
    area.bottom =
        toBottom ? static_cast<int>(h) : static_cast<int>(std::clamp(top + height, 0LL, h));
    return area;
}

// Sorts 24-bit keys in two counting passes of 12 bits each.
void SortKeys(PixelKey* keys, PixelKey* scratch, std::size_t n) {
    constexpr int kDigitBits = 12;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    std::vector<std::size_t> start(kDigits);
    PixelKey* from = keys;
    PixelKey* to = scratch;
    for (int shift = 0; shift < 24; shift += kDigitBits) {
        std::fill(start.begin(), start.end(), 0);
        for (std::size_t i = 0; i < n; ++i) {
            ++start[(from[i] >> shift) & (kDigits - 1)];
        }
        std::size_t sum = 0;
        for (std::size_t& s : start) {
            sum += std::exchange(s, sum);
        }
        for (std::size_t i = 0; i < n; ++i) {
            to[start[(from[i] >> shift) & (kDigits - 1)]++] = from[i];
        }
        std::swap(from, to);
    }
    // An even number of passes leaves the result where it started.
    static_assert(24 / kDigitBits % 2 == 0);
}

AreaValues CollectValues(const Bitmap& picture, const Area& area, TColor pageBackground) {
    AreaValues values;
    if (area.Empty()) {
        values.keys = {static_cast<PixelKey>((RedOf(pageBackground) << 16) |
                                             (GreenOf(pageBackground) << 8) |
                                             BlueOf(pageBackground))};
        values.counts = {1};
        values.total = 1;
        return values;
    }
    const std::size_t width = static_cast<std::size_t>(area.right - area.left);
    const std::size_t n = width * static_cast<std::size_t>(area.bottom - area.top);
    auto keys = std::make_unique_for_overwrite<PixelKey[]>(n);
    auto scratch = std::make_unique_for_overwrite<PixelKey[]>(n);
    PixelKey* out = keys.get();
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* p = picture.Row(y) + static_cast<std::size_t>(area.left) * 3;
        for (std::size_t x = 0; x < width; ++x, p += 3) {
            *out++ = (PixelKey{p[2]} << 16) | (PixelKey{p[1]} << 8) | PixelKey{p[0]};
        }
    }
    SortKeys(keys.get(), scratch.get(), n);
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && keys[j] == keys[i]) {
            ++j;
        }
        values.keys.push_back(keys[i]);
        values.counts.push_back(static_cast<std::uint32_t>(j - i));
        i = j;
    }
    values.total = n;
    return values;
}

// The median of the ratios weighted by pixel counts, without sorting them all: a coarse
// histogram over 1..21 finds the one or two buckets that hold the middle ranks, and only
// those ratios are sorted.
double WeightedMedian(std::span<const double> ratios, std::span<const std::uint32_t> counts,
                      std::uint64_t total) {
    constexpr int kBuckets = 4096;
    constexpr double kPerUnit = kBuckets / 20.0;
    auto bucketOf = [](double ratio) {
        return std::clamp(static_cast<int>((ratio - 1.0) * kPerUnit), 0, kBuckets - 1);
    };
    std::vector<std::uint64_t> weight(kBuckets);
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        weight[static_cast<std::size_t>(bucketOf(ratios[i]))] += counts[i];
    }
    const std::uint64_t lowRank = (total - 1) / 2;
    const std::uint64_t highRank = total / 2;
    int lowBucket = -1;
    int highBucket = -1;
    std::uint64_t before = 0; // pixels in the buckets under lowBucket
    std::uint64_t seen = 0;
    for (int b = 0; b < kBuckets && highBucket < 0; ++b) {
        const std::uint64_t next = seen + weight[static_cast<std::size_t>(b)];
        if (lowBucket < 0 && next > lowRank) {
            lowBucket = b;
            before = seen;
        }
        if (next > highRank) {
            highBucket = b;
        }
        seen = next;
    }
    // The middle ranks are neighbours, so no filled bucket lies between their two buckets.
    std::vector<std::pair<double, std::uint32_t>> middle;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        const int b = bucketOf(ratios[i]);
        if (b == lowBucket || b == highBucket) {
            middle.emplace_back(ratios[i], counts[i]);
        }
    }
    std::sort(middle.begin(), middle.end());
    double low = 0;
    double high = 0;
    std::uint64_t rank = before;
    for (const auto& [ratio, count] : middle) {
        const std::uint64_t end = rank + count;
        if (lowRank >= rank && lowRank < end) {
            low = ratio;
        }
        if (highRank >= rank && highRank < end) {
            high = ratio;
            break;
        }
        rank = end;
    }
    return (low + high) / 2.0;
}

class BlockMeasure {
public:
    BlockMeasure(AreaValues values, double a) : values_(std::move(values)), a_(a) {
        const BlendLuminance background(RgbColor(255, 255, 255), a_);
        background_.reserve(values_.keys.size());
        for (PixelKey p : values_.keys) {
            background_.push_back(background.Over(p));
        }
    }

    RatioSummary Summary(TColor text) const {
        const BlendLuminance shown(text, a_);
        std::vector<double> ratios(values_.keys.size());
        double worst = 21.0;
        for (std::size_t i = 0; i < ratios.size(); ++i) {
            ratios[i] = ContrastRatio(shown.Over(values_.keys[i]), background_[i]);
            worst = std::min(worst, ratios[i]);
        }
        return {RoundToHundredths(worst),
                RoundToHundredths(WeightedMedian(ratios, values_.counts, values_.total))};
    }

    double Worst(TColor text) const {
        const BlendLuminance shown(text, a_);
        double worst = 21.0;
        for (std::size_t i = 0; i < values_.keys.size(); ++i) {
            worst = std::min(worst, ContrastRatio(shown.Over(values_.keys[i]), background_[i]));
        }
        return worst;
    }

private:
    AreaValues values_;
    double a_;
    std::vector<double> background_; // luminance of the block's white over each value
};

BlockContrast MeasureBlock(const BlockMeasure& measure, const TStyleState& style,
                           std::span<const TColor> candidates, bool largeText) {
    BlockContrast block;
    block.text = measure.Summary(ReadColour(style.TextHex, "TextHex"));
    block.link = measure.Summary(ReadColour(style.LinkHex, "LinkHex"));
    block.visited = measure.Summary(ReadColour(style.VisitedHex, "VisitedHex"));
    double best = -1;
    for (TColor candidate : candidates) {
        const double worst = measure.Worst(candidate);
        if (worst > best) {
            best = worst;
            block.suggestedText = candidate;
        }
    }
    block.largeText = largeText;
    return block;
}

void AppendRatio(std::string& out, double ratio) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, RoundToHundredths(ratio),
                                      std::chars_format::fixed, 2);
    out.append(text, result.ptr);
}

void AppendSummary(std::string& out, const char* name, const RatioSummary& summary) {
    out += '"';
    out += name;
    out += "\": {\"worst\": ";
    AppendRatio(out, summary.worst);
    out += ", \"median\": ";
    AppendRatio(out, summary.median);
    out += '}';
}

void AppendBlock(std::string& out, const char* name, const BlockContrast& block) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '"';
    out += name;
    out += "\": {";
    AppendSummary(out, "text", block.text);
    out += ", ";
    AppendSummary(out, "link", block.link);
    out += ", ";
    AppendSummary(out, "visited", block.visited);
    out += ", \"suggested_text\": \"#";
    for (int channel :
         {RedOf(block.suggestedText), GreenOf(block.suggestedText), BlueOf(block.suggestedText)}) {
        out += kHex[channel >> 4];
        out += kHex[channel & 0xF];
    }
    out += "\"}";
}

} // namespace

bool IsLargeText(double sizePx, bool bold) {
    return sizePx >= 24.0 || (bold && sizePx >= 18.66);
}

double MinimumRatio(bool largeText) {
    return largeText ? kLargeTextMinimumRatio : kNormalTextMinimumRatio;
}

bool Passes(double ratio, bool largeText) {
    return ratio >= MinimumRatio(largeText);
}

double RelativeLuminance(double red, double green, double blue) {
    return 0.2126 * Linearise(red) + 0.7152 * Linearise(green) + 0.0722 * Linearise(blue);
}

double ContrastRatio(double luminanceA, double luminanceB) {
    const auto [darker, lighter] = std::minmax(luminanceA, luminanceB);
    return (lighter + 0.05) / (darker + 0.05);
}

ContrastReport MeasureContrast(const Bitmap& composed, const TLayoutSettings& settings,
                               const TStyleState& style) {
    const TColor pageBackground = ReadColour(style.BackgroundHex, "BackgroundHex");
    const double a = std::clamp(settings.Opaco, 0, 100) / 100.0;
    const bool largeText = IsLargeText(settings.TextSize, false);

    std::vector<TColor> candidates{RgbColor(0, 0, 0), RgbColor(255, 255, 255)};
    for (TColor c : DominantColors(composed, 6)) {
        candidates.push_back(c);
    }

    const BlockMeasure posts(
        CollectValues(composed,
                      ClipBlock(composed, settings.HorMen, settings.VerMen, settings.LarMens,
                                settings.AltMens, settings.Infin_Mens),
                      pageBackground),
        a);
    const BlockMeasure perfil(
        CollectValues(composed,
                      ClipBlock(composed, settings.HorPerfil, settings.VerPerfil,
                                settings.LarPerfil, settings.AltPerfil, settings.Infin_Perfil),
                      pageBackground),
        a);
    return {MeasureBlock(posts, style, candidates, largeText),
            MeasureBlock(perfil, style, candidates, largeText)};
}

std::string ContrastReportJson(const ContrastReport& report) {
    std::string out = "{";
    AppendBlock(out, "posts", report.posts);
    out += ", ";
    AppendBlock(out, "perfil", report.perfil);
    out += '}';
    return out;
}

} // namespace pagimar
