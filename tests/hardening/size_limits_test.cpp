// The design file's limits, through pagimar-cli: a title of ten thousand characters, a file of
// fifty megabytes and a thousand unknown keys are each refused with one Portuguese sentence
// that names the limit, and nothing is written; what stands right at a limit is taken.
#include "../cli/run_cli.h"
#include "design/design_file.h"
#include "settings/value_text.h"
#include "test_support.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace pagimar::cli {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A folder with a layout picture and a design of it that pagimar-cli wrote.
class SizeLimits : public ::testing::Test {
protected:
    void SetUp() override {
        picture = test::MakeLayoutPicture(dir.path());
        const Result wrote = RunCli({"--write-design", design.string(), picture.string()});
        ASSERT_EQ(wrote.code, kExitOk) << wrote.err;
        text = ReadFileBytes(design);
        page = ReadFileBytes(dir / "preview.html");
    }

    // The design's text with `from` replaced by `to` once.
    std::string With(const std::string& from, const std::string& to) const {
        std::string changed = text;
        const std::size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? changed : changed.replace(at, from.size(), to);
    }

    // Runs the design of `file` and expects it refused with one line that says `says`, and
    // nothing written.
    void ExpectRefused(const fs::path& file, const std::vector<std::string>& says) {
        const Result r = RunCli({"--design", file.string()});
        EXPECT_EQ(r.code, kExitFailed) << file;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        for (const std::string& part : says) {
            EXPECT_NE(r.err.find(part), std::string::npos) << r.err << "\nshould say: " << part;
        }
        EXPECT_EQ(ReadFileBytes(dir / "preview.html"), page) << file;
    }

    TempDir dir;
    fs::path picture;
    fs::path design = dir / "blog.pagimar";
    std::string text;
    std::string page;
};

TEST_F(SizeLimits, ATitleOfTenThousandCharactersIsRefusedAndOneAtTheLimitIsTaken) {
    const std::string title = Repeated("á", 10000);
    WriteFileBytes(dir / "longo.pagimar", With("\"Meu Blog\"", "\"" + title + "\""));
    ExpectRefused(dir / "longo.pagimar",
                  {"O arquivo de design", "longo.pagimar\" foi recusado",
                   "\"settings.titulopag\" tem 10.000 caracteres, mais que o limite de 500."});

    // The command line refuses it too, before anything is read or written.
    for (const std::string name : {"titulopag", "PerfilName", "Description", "TitleFontName"}) {
        const Result r = RunCli({"--set", name + "=" + title, picture.string()});
        EXPECT_EQ(r.code, kExitUsage) << name;
        EXPECT_NE(
            r.err.find("O texto de " + name + " tem 10.000 caracteres, mais que o limite de 500."),
            std::string::npos)
            << r.err;
    }
    EXPECT_EQ(ReadFileBytes(dir / "preview.html"), page);

    // At the limit, in characters that take four bytes each, the title is drawn and kept.
    const std::string longest = Repeated("😀", kMostTextCharacters);
    const Result r =
        RunCli({"--set", "titulopag=" + longest, "--set", "Author=" + longest, "--write-design",
                (dir / "limite.pagimar").string(), picture.string()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const DesignReadResult read = ReadDesignFile(dir / "limite.pagimar");
    EXPECT_EQ(read.design.settings.titulopag, longest);
    EXPECT_EQ(read.design.publishing.Author, longest);
}

TEST_F(SizeLimits, ADesignFileOfFiftyMegabytesIsRefusedWithoutBeingRead) {
    // A design's beginning, and then nothing but room: a sparse file, nothing to read anyway.
    WriteFileBytes(dir / "grande.pagimar", text);
    fs::resize_file(dir / "grande.pagimar", 50 * 1024 * 1024);
    ExpectRefused(dir / "grande.pagimar",
                  {"grande.pagimar\" foi recusado: ele tem 50,0 MB, e um arquivo de design tem no "
                   "máximo 1,0 MB"});
    // A file that never ends is read no further than the limit.
    ExpectRefused("/dev/zero", {"\"/dev/zero\" foi recusado: ele tem mais de 1,0 MB"});

    // Right at the limit, a design with room to spare is a design.
    std::string padded = text;
    padded.insert(padded.size() - 2, kMostDesignFileBytes - text.size(), ' ');
    ASSERT_EQ(padded.size(), kMostDesignFileBytes);
    WriteFileBytes(dir / "cheio.pagimar", padded);
    const Result r = RunCli({"--design", (dir / "cheio.pagimar").string()});
    EXPECT_EQ(r.code, kExitOk) << r.err;
}

TEST_F(SizeLimits, ADesignWithAThousandUnknownKeysIsRefused) {
    const auto keys = [](int count) {
        std::string members;
        for (int i = 0; i < count; ++i) {
            members += "\"Campo" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        }
        return members;
    };
    WriteFileBytes(dir / "mil.pagimar", With("\"TextSize\": 12", keys(1000) + "\"TextSize\": 12"));
    ExpectRefused(dir / "mil.pagimar",
                  {"mil.pagimar\" foi recusado: ele tem 1.000 campos desconhecidos, mais que o "
                   "limite de 100, e não parece ser um design do Pagimar."});

    // As many as a later version could add are each told and passed over.
    WriteFileBytes(dir / "cem.pagimar",
                   With("\"TextSize\": 12",
                        keys(static_cast<int>(kMostUnknownDesignKeys)) + "\"TextSize\": 12"));
    const Result r = RunCli({"--design", (dir / "cem.pagimar").string()});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    std::size_t told = 0;
    for (std::size_t at = 0; (at = r.err.find("campo desconhecido", at)) != std::string::npos;
         ++at) {
        ++told;
    }
    EXPECT_EQ(told, kMostUnknownDesignKeys) << r.err;
}

TEST_F(SizeLimits, BracketsNestedAsDeepAsTheFileHoldsAreRefusedNotACrash) {
    // Four hundred thousand levels fit in the file's megabyte; copying such a value used to
    // overflow the stack.
    const std::size_t levels = 400000;
    const std::string nested = std::string(levels, '[') + std::string(levels, ']');
    WriteFileBytes(dir / "fundo.pagimar",
                   With("\"TextSize\": 12", "\"Fundo\": " + nested + ", \"TextSize\": 12"));
    ExpectRefused(dir / "fundo.pagimar",
                  {"fundo.pagimar\" foi recusado: ele tem grupos de valores uns dentro dos outros "
                   "em mais de 16 níveis"});

    // As deep as a later version may go is a value passed over.
    const int deepest = kMostDesignDepth - 2; // below the file's object and "settings"
    WriteFileBytes(dir / "raso.pagimar",
                   With("\"TextSize\": 12", "\"Fundo\": " + std::string(deepest, '[') +
                                                std::string(deepest, ']') + ", \"TextSize\": 12"));
    const Result r = RunCli({"--design", (dir / "raso.pagimar").string()});
    EXPECT_EQ(r.code, kExitOk) << r.err;
}

} // namespace
} // namespace pagimar::cli
