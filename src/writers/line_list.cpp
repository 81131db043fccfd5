/*
 * Encodes the whole list to bytes in memory first, then hands them to the file writer in one call.
 */
#include "writers/line_list.h"

#include "common/atomic_file.h"
#include "writers/cp1252.h"

namespace pagimar {

std::string EncodeLineList(const LineList& lines) {
    std::string bytes;
    std::size_t total = 0;
    for (const auto& line : lines.Lines()) {
        // The 2 is for CR LF; the total is only a size hint.
        total += line.size() + 2;
    }
    bytes.reserve(total);
    for (const auto& line : lines.Lines()) {
        AppendWindows1252(line, bytes);
        bytes += "\r\n";
    }
    return bytes;
}

void SaveLineList(const LineList& lines, const std::filesystem::path& path) {
    WriteFileAtomically(path, EncodeLineList(lines));
}

} // namespace pagimar
