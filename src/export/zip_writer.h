#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pagimar {

// A zip archive built in memory, for a caller that writes it to disk in one step. Names are
// relative paths with "/" between the parts; a folder's name ends in "/". Files and folders
// carry ordinary Unix modes (0644, 0755) and the time the archive was started.
//
// Written with minizip over zlib: a light library that every start of the programs can load
// cheaply. Every failure of the zip library throws: std::bad_alloc when it ran out of memory, else
// FileError(kWrite) naming `target`, the file the archive was meant for.
class ZipWriter {
public:
    explicit ZipWriter(std::filesystem::path target);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void AddFolder(const std::string& name);
    // `compress`: deflate; else the bytes are stored as they are (pictures gain nothing).
    void AddFile(const std::string& name, std::string_view bytes, bool compress);
    // AddFile after an entry for each folder of `name` not added yet, outermost first, for
    // unzip programs that want them ("a/b/c.txt" adds "a/" and "a/b/" first).
    void AddFileInFolders(const std::string& name, std::string_view bytes, bool compress);

    // The whole archive. The writer is spent afterwards.
    std::string Finish();

private:
    struct State;
    std::filesystem::path target_;
    std::unique_ptr<State> state_;
};

} // namespace pagimar
