#pragma once

// Reads a zip the program wrote with another library (libzip), entry by entry.

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <zip.h>

namespace pagimar::test {

struct ZipClose {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Every entry of the archive by name, read in full (libzip checks each file's CRC at its end).
inline std::map<std::string, std::string> ReadZip(const std::filesystem::path& file) {
    std::map<std::string, std::string> entries;
    int error = 0;
    std::unique_ptr<zip_t, ZipClose> archive(
        zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        ADD_FAILURE() << "libzip cannot open " << file << ": error " << error;
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0) {
            ADD_FAILURE() << "entry " << i << ": " << zip_strerror(archive.get());
            continue;
        }
        std::unique_ptr<zip_file_t, ZipFileClose> entry(zip_fopen_index(archive.get(), i, 0));
        if (!entry) {
            ADD_FAILURE() << stat.name << ": " << zip_strerror(archive.get());
            continue;
        }
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        const zip_int64_t n = zip_fread(entry.get(), bytes.data(), stat.size);
        EXPECT_EQ(n, static_cast<zip_int64_t>(stat.size)) << stat.name;
        entries[stat.name] = bytes;
    }
    return entries;
}

} // namespace pagimar::test
