#include "analysis/contrast.h"

#include "analysis/color_suggestion.h"
#include "picture/bitmap.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"
#include "settings/value_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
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

TColor ReadColor(const std::string& text, const char* name) {
    const std::optional<TColor> color = ReadColorText(text);
    if (!color) {
        throw std::invalid_argument(std::string(name) + " is not a colour text: \"" + text + "\"");
    }
    return *color;
}

// The luminance of one colour shown at opacity `a` over every possible picture value, as
// per-channel tables already weighted, so a pixel's luminance is three look-ups and a sum.
class BlendLuminance {
public:
    BlendLuminance(TColor color, double a) {
        const double colorChannels[3] = {static_cast<double>(RedOf(color)),
                                         static_cast<double>(GreenOf(color)),
                                         static_cast<double>(BlueOf(color))};
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int c = 0; c < 3; ++c) {
            for (int v = 0; v < 256; ++v) {
                table_[c][v] = weights[c] * Linearise(a * colorChannels[c] + (1.0 - a) * v);
            }
        }
    }
    double Over(PixelKey p) const {
        return table_[0][RedOfKey(p)] + table_[1][GreenOfKey(p)] + table_[2][BlueOfKey(p)];
    }

private:
    std::array<std::array<double, 256>, 3> table_{};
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

// The distinct picture values under one block, ascending, and how many pixels carry each:
// the ratios depend only on the value, so each is worked out once. The buffers stay for the
// next block: fresh pages are a large part of the cost.
class AreaValues {
public:
    void Collect(const Bitmap& picture, const Area& area, TColor pageBackground) {
        if (area.Empty()) {
            Reserve(1);
            keys_[0] = (PixelKey(RedOf(pageBackground)) << 16) |
                       (PixelKey(GreenOf(pageBackground)) << 8) | PixelKey(BlueOf(pageBackground));
            counts_[0] = 1;
            size_ = 1;
            total_ = 1;
            return;
        }
        const std::size_t width = static_cast<std::size_t>(area.right - area.left);
        const std::size_t n = width * static_cast<std::size_t>(area.bottom - area.top);
        Reserve(n);
        PixelKey* out = keys_.get();
        for (int y = area.top; y < area.bottom; ++y) {
            const std::uint8_t* p = picture.Row(y) + static_cast<std::size_t>(area.left) * 3;
            for (std::size_t x = 0; x < width; ++x, p += 3) {
                *out++ = (PixelKey{p[2]} << 16) | (PixelKey{p[1]} << 8) | PixelKey{p[0]};
            }
        }
        const PixelKey* sorted = SortKeys(keys_.get(), counts_.get(), n);
        // Runs of equal keys become one key and its count. Writing never overtakes reading,
        // also when the sorted keys are in the count buffer.
        std::size_t distinct = 0;
        for (std::size_t i = 0; i < n;) {
            const PixelKey key = sorted[i];
            std::size_t j = i + 1;
            while (j < n && sorted[j] == key) {
                ++j;
            }
            keys_[distinct] = key;
            counts_[distinct] = static_cast<std::uint32_t>(j - i);
            ++distinct;
            i = j;
        }
        size_ = distinct;
        total_ = n;
    }

    std::size_t Size() const { return size_; }
    PixelKey Key(std::size_t i) const { return keys_[i]; }
    std::uint32_t Count(std::size_t i) const { return counts_[i]; }
    std::uint64_t Total() const { return total_; }

private:
    void Reserve(std::size_t n) {
        if (n > capacity_) {
            keys_ = std::make_unique_for_overwrite<PixelKey[]>(n);
            counts_ = std::make_unique_for_overwrite<std::uint32_t[]>(n);
            capacity_ = n;
        }
    }

    // Sorts 24-bit keys by counting passes of 8 bits, whose 256 bins stay in the first-level
    // cache; returns where the sorted keys ended up.
    static const PixelKey* SortKeys(PixelKey* keys, PixelKey* scratch, std::size_t n) {
        std::array<std::size_t, 256> start{};
        PixelKey* from = keys;
        PixelKey* to = scratch;
        for (int shift = 0; shift < 24; shift += 8) {
            start.fill(0);
            for (std::size_t i = 0; i < n; ++i) {
                ++start[(from[i] >> shift) & 0xFF];
            }
            std::size_t sum = 0;
            for (std::size_t& s : start) {
                sum += std::exchange(s, sum);
            }
            for (std::size_t i = 0; i < n; ++i) {
                to[start[(from[i] >> shift) & 0xFF]++] = from[i];
            }
            std::swap(from, to);
        }
        return from;
    }

    std::unique_ptr<PixelKey[]> keys_;
    std::unique_ptr<std::uint32_t[]> counts_; // also the sort's scratch space
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::uint64_t total_ = 0;
};

// The median is found without sorting every ratio: a coarse histogram over 1..21 finds the
// one or two buckets that hold the middle ranks, and only the ratios in those are sorted.
constexpr int kBuckets = 4096;

int BucketOf(double ratio) {
    constexpr double kPerUnit = kBuckets / 20.0;
    return std::clamp(static_cast<int>((ratio - 1.0) * kPerUnit), 0, kBuckets - 1);
}

// The colours shown over one block: its background, the three text colours summarised, and
// the candidates for the suggestion, each at the opacity the page shows it with.
struct BlockColors {
    BlendLuminance background;
    std::array<BlendLuminance, 3> summarised; // text, link, visited
    std::vector<BlendLuminance> candidates;
};

struct BlockRatios {
    std::array<RatioSummary, 3> summaries; // text, link, visited
    std::vector<double> candidateWorst;
};

// Where the median of one colour's ratios lies: the buckets of the two middle ranks and the
// number of pixels under the first.
struct MedianBuckets {
    int low = -1;
    int high = -1;
    std::uint64_t before = 0;
};

BlockRatios MeasureArea(const AreaValues& values, const BlockColors& colors) {
    constexpr std::size_t kSummarised = 3;
    std::array<double, kSummarised> worst{21.0, 21.0, 21.0};
    std::vector<std::array<std::uint64_t, kSummarised>> weight(kBuckets);
    // A candidate's lowest ratio is only compared, so it is kept as its two terms and
    // compared by cross-multiplying: no division per value and candidate.
    struct Terms {
        double lighter = 1.05;
        double darker = 0.05;
    };
    std::vector<Terms> candidateWorst(colors.candidates.size());
    // One pass for everything but the median's neighbourhood: the block's luminance at a
    // value is shared by all the colours over it.
    for (std::size_t i = 0; i < values.Size(); ++i) {
        const PixelKey p = values.Key(i);
        const double block = colors.background.Over(p);
        for (std::size_t c = 0; c < kSummarised; ++c) {
            const double ratio = ContrastRatio(colors.summarised[c].Over(p), block);
            worst[c] = std::min(worst[c], ratio);
            weight[static_cast<std::size_t>(BucketOf(ratio))][c] += values.Count(i);
        }
        for (std::size_t c = 0; c < colors.candidates.size(); ++c) {
            const double text = colors.candidates[c].Over(p);
            const double darker = std::min(text, block);
            const double lighter = std::max(text, block);
            Terms& w = candidateWorst[c];
            if ((lighter + 0.05) * w.darker < w.lighter * (darker + 0.05)) {
                w = {lighter + 0.05, darker + 0.05};
            }
        }
    }

    const std::uint64_t lowRank = (values.Total() - 1) / 2;
    const std::uint64_t highRank = values.Total() / 2;
    std::array<MedianBuckets, kSummarised> buckets;
    for (std::size_t c = 0; c < kSummarised; ++c) {
        std::uint64_t seen = 0;
        for (int b = 0; b < kBuckets && buckets[c].high < 0; ++b) {
            const std::uint64_t next = seen + weight[static_cast<std::size_t>(b)][c];
            if (buckets[c].low < 0 && next > lowRank) {
                buckets[c].low = b;
                buckets[c].before = seen;
            }
            if (next > highRank) {
                buckets[c].high = b;
            }
            seen = next;
        }
    }
    // The middle ranks are neighbours, so no filled bucket lies between their buckets: the
    // ratios in those one or two buckets, sorted, hold both middle ranks.
    std::array<std::vector<std::pair<double, std::uint32_t>>, kSummarised> middle;
    for (std::size_t i = 0; i < values.Size(); ++i) {
        const PixelKey p = values.Key(i);
        const double block = colors.background.Over(p);
        for (std::size_t c = 0; c < kSummarised; ++c) {
            const double ratio = ContrastRatio(colors.summarised[c].Over(p), block);
            const int b = BucketOf(ratio);
            if (b == buckets[c].low || b == buckets[c].high) {
                middle[c].emplace_back(ratio, values.Count(i));
            }
        }
    }

    BlockRatios result;
    for (std::size_t c = 0; c < kSummarised; ++c) {
        std::sort(middle[c].begin(), middle[c].end());
        double low = 0;
        double high = 0;
        std::uint64_t rank = buckets[c].before;
        for (const auto& [ratio, count] : middle[c]) {
            const std::uint64_t end = rank + count;
            if (lowRank >= rank && lowRank < end) {
                low = ratio;
            }
            if (highRank < end) {
                high = ratio;
                break;
            }
            rank = end;
        }
        result.summaries[c] = {RoundToHundredths(worst[c]), RoundToHundredths((low + high) / 2)};
    }
    for (const Terms& w : candidateWorst) {
        result.candidateWorst.push_back(w.lighter / w.darker);
    }
    return result;
}

BlockContrast MeasureBlock(const AreaValues& values, const BlockColors& colors,
                           std::span<const TColor> candidates, bool largeText) {
    const BlockRatios ratios = MeasureArea(values, colors);
    BlockContrast block;
    block.text = ratios.summaries[0];
    block.link = ratios.summaries[1];
    block.visited = ratios.summaries[2];
    block.suggestedText = BestCandidate(candidates, ratios.candidateWorst);
    block.largeText = largeText;
    return block;
}

// The colours a kind of page shows over its blocks at block opacity `a`. The classic page
// shows a white block and its text both at `a`; the modern pages show the blocks' colour at
// `a` and the text opaque over it. Reads the colour texts in the order the errors name them.
BlockColors ColorsOn(PageKind page, const TStyleState& style, double a,
                     std::span<const TColor> candidates) {
    const bool classic = page == PageKind::kClassic;
    const double textOpacity = classic ? a : 1.0;
    std::array<BlendLuminance, 3> summarised{
        BlendLuminance(ReadColor(style.TextHex, "TextHex"), textOpacity),
        BlendLuminance(ReadColor(style.LinkHex, "LinkHex"), textOpacity),
        BlendLuminance(ReadColor(style.VisitedHex, "VisitedHex"), textOpacity)};
    const TColor block = classic ? RgbColor(255, 255, 255) : ReadColor(style.BlockHex, "BlockHex");
    BlockColors colors{BlendLuminance(block, a), summarised, {}};
    colors.candidates.reserve(candidates.size());
    for (TColor c : candidates) {
        colors.candidates.emplace_back(c, textOpacity);
    }
    return colors;
}

// Measures both blocks on each of `pages`: the candidates and each block's area values are
// gathered once and shared by every page.
template <std::size_t N>
std::array<ContrastReport, N> MeasurePages(const Bitmap& composed, const TLayoutSettings& settings,
                                           const TStyleState& style,
                                           const std::array<PageKind, N>& pages) {
    const TColor pageBackground = ReadColor(style.BackgroundHex, "BackgroundHex");
    const double a = std::clamp(settings.Opaco, 0, 100) / 100.0;

    const std::vector<TColor> candidates = TextColorCandidates(composed);
    // Both blocks have the same opacity, so on one page they share the colour tables.
    std::vector<BlockColors> colors;
    colors.reserve(N);
    for (PageKind page : pages) {
        colors.push_back(ColorsOn(page, style, a, candidates));
    }

    const bool largeText = IsLargeText(settings.TextSize, false);
    std::array<ContrastReport, N> reports;
    AreaValues values;
    values.Collect(composed,
                   ClipBlock(composed, settings.HorMen, settings.VerMen, settings.LarMens,
                             settings.AltMens, settings.Infin_Mens),
                   pageBackground);
    for (std::size_t i = 0; i < N; ++i) {
        reports[i].posts = MeasureBlock(values, colors[i], candidates, largeText);
    }
    values.Collect(composed,
                   ClipBlock(composed, settings.HorPerfil, settings.VerPerfil, settings.LarPerfil,
                             settings.AltPerfil, settings.Infin_Perfil),
                   pageBackground);
    for (std::size_t i = 0; i < N; ++i) {
        reports[i].perfil = MeasureBlock(values, colors[i], candidates, largeText);
    }
    return reports;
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
                               const TStyleState& style, PageKind page) {
    return MeasurePages(composed, settings, style, std::array{page})[0];
}

PageContrastReport MeasureContrastOnBothPages(const Bitmap& composed,
                                              const TLayoutSettings& settings,
                                              const TStyleState& style) {
    const auto [classic, modern] =
        MeasurePages(composed, settings, style, std::array{PageKind::kClassic, PageKind::kModern});
    return {classic, modern};
}

std::string ContrastReportJson(const ContrastReport& report) {
    std::string out = "{";
    AppendBlock(out, "posts", report.posts);
    out += ", ";
    AppendBlock(out, "perfil", report.perfil);
    out += '}';
    return out;
}

std::string ContrastReportJson(const PageContrastReport& report) {
    std::string out = ContrastReportJson(report.classic);
    // The classic object stays as it is, its closing brace now after the modern one.
    out.pop_back();
    out += ", \"modern\": ";
    out += ContrastReportJson(report.modern);
    out += '}';
    return out;
}

} // namespace pagimar
