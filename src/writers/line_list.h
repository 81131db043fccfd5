#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pagimar {

// An ordered list of text lines (UTF-8), only ever appended to. An empty string is an
// empty line.
class LineList {
public:
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    std::size_t Count() const { return lines_.size(); }
    const std::string& operator[](std::size_t i) const { return lines_[i]; }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// The bytes of the file: every line encoded to Windows-1252 and followed by CR LF, no byte
// order mark. A character Windows-1252 cannot hold becomes "&#N;" so nothing typed is lost;
// a byte that is not valid UTF-8 becomes "&#65533;".
std::string EncodeLineList(const LineList& lines);

// Writes the list to `path`, replacing the file whole and atomically. Throws FileError.
void SaveLineList(const LineList& lines, const std::filesystem::path& path);

} // namespace pagimar
