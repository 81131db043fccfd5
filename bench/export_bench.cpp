// Times what the program does when a layout picture is chosen, with the default settings
// (strip at 90, seven stamps, stamped picture at 75, both files written), one of two ways:
//   sequential  LoadPicture, then EscreveImg: what every later preview does after the decode;
//   pipelined   LoadAndComposePictures + WriteEncodedPictures: the picture choice itself, which
//               stamps and encodes on a second thread while the picture decodes.
// Prints one line per repetition and a summary that run_bench.sh reads:
//   median_ms <m> load_ms <l> export_ms <e> first_ms <f> peak_rss_kib <r> width <w> height <h>
// (load and export are 0 for the pipelined way, whose parts overlap). A warm-up run comes
// first: it also pays for process-wide set-up (fontconfig, the face cache), so it is reported
// on its own and left out of the medians of the REPETITIONS runs.

#include "picture/codec/picture_loader.h"
#include "picture/compose/composed_pictures.h"
#include "workflow/picture_layout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace {

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view way = argc > 4 ? argv[4] : "sequential";
    if (argc < 3 || (way != "sequential" && way != "pipelined")) {
        std::fprintf(stderr, "usage: export_bench PICTURE IMAGES_FOLDER [REPETITIONS] "
                             "[sequential|pipelined]\n");
        return 2;
    }
    const bool pipelined = way == "pipelined";
    const std::filesystem::path picture = argv[1];
    const std::filesystem::path images = argv[2];
    const int repetitions = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
    std::filesystem::create_directories(images);

    const pagimar::TLayoutSettings settings;
    const pagimar::TStyleState style;
    std::vector<double> totals, loads, exports;
    double first = 0;
    int width = 0, height = 0;
    try {
        for (int i = 0; i <= repetitions; ++i) {
            const auto start = std::chrono::steady_clock::now();
            double load = 0;
            double exported = 0;
            if (pipelined) {
                const std::vector<pagimar::TextStamp> stamps =
                    pagimar::TitleStamps(settings, style);
                const pagimar::LoadedAndComposed result =
                    pagimar::LoadAndComposePictures(picture, stamps, settings.comfundo);
                (void)pagimar::WriteEncodedPictures(result.pictures, images);
                width = result.loaded.picture.Width();
                height = result.loaded.picture.Height();
            } else {
                const pagimar::Bitmap working = pagimar::LoadPicture(picture);
                load = MillisecondsSince(start);
                const auto exportStart = std::chrono::steady_clock::now();
                (void)pagimar::EscreveImg(working, settings, style, images);
                exported = MillisecondsSince(exportStart);
                width = working.Width();
                height = working.Height();
            }
            const double total = MillisecondsSince(start);
            std::printf("run %d: load %.1f ms, export %.1f ms, total %.1f ms\n", i, load, exported,
                        total);
            if (i == 0) {
                first = total; // the warm-up run
                continue;
            }
            totals.push_back(total);
            loads.push_back(load);
            exports.push_back(exported);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export_bench: %s\n", e.what());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (totals.empty()) { // no repetitions: the warm-up run is all there is
        totals.push_back(first);
    }
    std::printf("median_ms %.1f load_ms %.1f export_ms %.1f first_ms %.1f peak_rss_kib %ld "
                "width %d height %d\n",
                Median(totals), Median(loads), Median(exports), first, usage.ru_maxrss, width,
                height);
    return 0;
}
