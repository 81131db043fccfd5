// The seeds of the design file's fuzz target (fuzz/designs, copied into the corpus by
// fuzz/make_corpus.sh) stay what their names say while the format grows: each valid-* file
// reads as a design that writes back to a file reading as the same design without warnings
// (the target's own check), and each broken-* file is refused with a DesignError.
#include "design/design_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace pagimar {
namespace {

namespace fs = std::filesystem;

TEST(DesignSeeds, ValidSeedsReadAndWriteBackAndBrokenOnesAreRefused) {
    int valid = 0;
    int broken = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(PAGIMAR_SOURCE_DIR) / "fuzz/designs")) {
        const fs::path file = entry.path();
        const std::string name = file.filename().string();
        if (name.starts_with("valid-")) {
            ++valid;
            try {
                const DesignReadResult read = ReadDesignFile(file);
                EXPECT_EQ(read.warnings.empty(), name != "valid-unknown-keys.pagimar") << name;
                const DesignReadResult again =
                    DesignFromJson(DesignToJson(read.design, file), file);
                EXPECT_TRUE(again.design == read.design) << name;
                EXPECT_TRUE(again.warnings.empty()) << name;
            } catch (const Error& e) {
                ADD_FAILURE() << name << ": " << e.what();
            }
        } else if (name.starts_with("broken-")) {
            ++broken;
            EXPECT_THROW((void)ReadDesignFile(file), DesignError) << name;
        } else {
            ADD_FAILURE() << name << " is neither valid- nor broken-";
        }
    }
    EXPECT_GE(valid, 5);
    EXPECT_GE(broken, 10);
}

} // namespace
} // namespace pagimar
