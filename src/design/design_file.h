#pragma once

#include "common/errors.h"
#include "design/design.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pagimar {

// A design file is UTF-8 JSON:
//   {"format": "pagimar-design", "version": 1, "picture": "layout.jpg",
//    "settings": {"titulopag": "Meu Blog", ..., "NomeBlog": null, ...},
//    "style": {"BackgroundHex": "#FFFFFF", ..., "TitleColor": "#0000FF", ...}}
// Every field of the settings record and the style state is there under its own name. The
// picture is relative to the file's folder when it lies in that folder or below it, so a
// folder of design and picture can move as a whole; otherwise it is absolute.
constexpr const char* kDesignFormat = "pagimar-design";
constexpr int kDesignFormatVersion = 1;

// A design file's limits, far above any design (a few KB): the bytes a file may hold, and how
// many keys this program does not know it may hold (a later version of the format adds a
// few). Every text keeps kMostTextCharacters (settings/value_text.h), but the addresses,
// which IsWebAddress limits, and the picture's path. What passes them reads in well under a
// second.
constexpr std::uintmax_t kMostDesignFileBytes = 1024 * 1024;
constexpr std::size_t kMostUnknownDesignKeys = 100;
// How deep groups of values ({...} and [...]) may stand inside each other; a design's are two.
constexpr int kMostDesignDepth = 16;

// A design file this program refuses, or a design it will not write because the file could
// not be read back. The text names the file and the refused field ("settings.TextSize").
class DesignError : public Error {
public:
    DesignError(const std::string& message, std::string field)
        : Error(message), field_(std::move(field)) {}

    // The refused value's place in the file; "" when the whole file is refused.
    const std::string& Field() const { return field_; }

private:
    std::string field_;
};

struct DesignReadResult {
    Design design;
    // Keys this program does not know (from a later minor version), ignored, one sentence each.
    std::vector<std::string> warnings;
};

// The file's text, keys in a fixed order, pretty-printed, ending with a newline. `file` is
// where it will be written: the picture is stored relative to its folder when it can be.
// Throws DesignError for a value that reading would refuse (a text that is not UTF-8 or holds a
// control character, a number outside its field's limits, ...).
[[nodiscard]] std::string DesignToJson(const Design& design, const std::filesystem::path& file);

// Reads the text of `file`; the picture comes back absolute, resolved against the file's
// folder. Throws DesignError for anything but a complete design of a version this program
// knows. Whether the picture still exists is left to the caller (PictureExists).
[[nodiscard]] DesignReadResult DesignFromJson(std::string_view json,
                                              const std::filesystem::path& file);

// Replaces `file` atomically (WriteFileAtomically): a failed write leaves the earlier file.
void WriteDesignFile(const Design& design, const std::filesystem::path& file);

// Throws FileError (FileAction::kRead) when the file cannot be read, DesignError as above and
// for a file over kMostDesignFileBytes, which is not read.
[[nodiscard]] DesignReadResult ReadDesignFile(const std::filesystem::path& file);

} // namespace pagimar
