// The table of output kinds is what the command line, its manual page and its completion say.
#include "cli/options.h"
#include "common/read_file.h"
#include "workflow/output_kinds.h"

#include <cctype>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace pagimar {
namespace {

// Set by the build as a macro, so the tests read the packaging files from the source tree whatever
// folder they run in.
const std::filesystem::path kSource = PAGIMAR_SOURCE_DIR;

// Returns one capture group of each match, in text order. Matches do not overlap: a pattern that
// both starts and ends with a line break, as the manual page's does, needs another line between
// two entries, or the second one is skipped.
std::vector<std::string> AllMatches(const std::string& text, const std::regex& pattern,
                                    int group = 1) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        found.push_back((*it)[group].str());
    }
    return found;
}

TEST(OutputKinds, EveryKindIsReadFromTheCommandLineInAnyCase) {
    for (const OutputKind& output : OutputKinds()) {
        std::string upper = output.name;
        for (char& c : upper) {
            // toupper is undefined for negative values, and a plain char may be negative, hence
            // the cast to unsigned char first.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const cli::Options options = cli::ParseOptions({"--export", upper + "=target", "a.jpg"});
        ASSERT_EQ(options.exports.size(), 1u) << output.name;
        EXPECT_EQ(options.exports[0].kind, output.kind) << output.name;
        // Compares addresses, not contents: the lookup must return the table's own entry. Two
        // entries sharing one kind would fail here too.
        EXPECT_EQ(&OutputKindOf(output.kind), &output);
    }
    try {
        (void)cli::ParseOptions({"--export", "gopher=x", "a.jpg"});
        FAIL() << "an unknown kind was taken";
    } catch (const cli::UsageError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "unknown export kind \"gopher\" (" + OutputKindNames() + ")");
    }
}

TEST(OutputKinds, TheManualPageListsEveryKindInOrder) {
    const std::string page = ReadWholeFile(kSource / "packaging/man/pagimar-cli.1");
    const std::vector<std::string> listed =
        AllMatches(page, std::regex(R"(\n\.BI ([a-z]+)= (FOLDER|FILE)\n)"));
    const std::vector<std::string> targets =
        AllMatches(page, std::regex(R"(\n\.BI ([a-z]+)= (FOLDER|FILE)\n)"), 2);
    // Stops the test on a length mismatch, since the loop indexes the page's lists and the table
    // with the same number. Both lists come from one pattern, so they have equal length.
    ASSERT_EQ(listed.size(), OutputKinds().size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const OutputKind& output = OutputKinds()[i];
        EXPECT_EQ(listed[i], output.name);
        EXPECT_EQ(targets[i], output.writesFolder ? "FOLDER" : "FILE") << output.name;
    }
}

TEST(OutputKinds, TheCompletionOffersEveryKindWithItsFiles) {
    const std::string script = ReadWholeFile(kSource / "packaging/bash-completion/pagimar-cli");
    const auto exportCase = script.find("--export)");
    ASSERT_NE(exportCase, std::string::npos);
    // Keeps the --export branch alone, from its label to the first ";;" followed by a line that
    // begins another option. The inner ";;" that end the single kinds are not followed by "--" in
    // that way, so they do not cut it short.
    const std::string part =
        script.substr(exportCase, script.find(";;\n        --", exportCase) - exportCase);
    std::string names;
    for (const OutputKind& output : OutputKinds()) {
        // Joins the names with single spaces in table order, so the completion's word list must
        // have the same order as well as the same names.
        names += (names.empty() ? "" : " ") + std::string(output.name);
        const std::string files = output.writesFolder ? std::string("_filedir -d")
                                                      : "_filedir " + std::string(output.extension);
        // The whole inner branch is searched for, from the name to its ";;", so a kind paired with
        // another kind's file filter fails.
        EXPECT_NE(part.find(std::string(output.name) + ") " + files + " ;;"), std::string::npos)
            << output.name;
    }
    EXPECT_NE(part.find("compgen -S = -W '" + names + "'"), std::string::npos) << part;
}

} // namespace
} // namespace pagimar
