// libFuzzer target over the design file reader: any bytes either read as a design or are
// refused with a DesignError, never anything else; and a design that reads writes back to a
// file that reads as the same design.
#include "design/design_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = "/fuzz/blog.pagimar";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pagimar::DesignReadResult read;
    try {
        read = pagimar::DesignFromJson(text, file);
    } catch (const pagimar::DesignError&) {
        return 0;
    }
    // What was read is a design this program can write, and it reads back the same.
    const std::string written = pagimar::DesignToJson(read.design, file);
    const pagimar::DesignReadResult again = pagimar::DesignFromJson(written, file);
    if (!(again.design == read.design) || !again.warnings.empty()) {
        std::abort();
    }
    return 0;
}
