/*
 * Reads a file's bytes into a string, whole or up to a limit. Both entry points open the file
 * through one helper and share one reading loop, which reports going over the limit by its result
 * and a failed read by an exception. The handle closes on every way out.
 */
#include "common/read_file.h"

#include "common/errors.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace pagimar {

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const std::filesystem::path& file) {
    File in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        throw FileError(FileAction::kRead, file, errno);
    }
    return in;
}

// Reads until the end or until more than `most` bytes are in; false in the second case.
bool ReadAtMost(std::FILE* in, const std::filesystem::path& file, std::uintmax_t most,
                std::string& bytes) {
    char buffer[65536];
    for (;;) {
        // Cleared so that a value left by an earlier call is not taken for the cause of this
        // read's failure.
        errno = 0;
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
        bytes.append(buffer, n);
        if (bytes.size() > most) {
            return false;
        }
        if (n < sizeof buffer) {
            if (std::ferror(in)) {
                // fread leaves errno as the failed read() set it; a folder gives EISDIR.
                throw FileError(FileAction::kRead, file, errno != 0 ? errno : EIO);
            }
            return true;
        }
    }
}

} // namespace

std::string ReadWholeFile(const std::filesystem::path& file) {
    const File in = Open(file);
    std::string bytes;
    ReadAtMost(in.get(), file, std::numeric_limits<std::uintmax_t>::max(), bytes);
    return bytes;
}

std::optional<std::string> ReadFileUpTo(const std::filesystem::path& file, std::uintmax_t most,
                                        std::uintmax_t* size) {
    const File in = Open(file);
    struct stat info {};
    // Only a regular file's st_size tells how many bytes there are to read.
    const bool regular = fstat(fileno(in.get()), &info) == 0 && S_ISREG(info.st_mode);
    const std::uintmax_t known = regular ? static_cast<std::uintmax_t>(info.st_size) : 0;
    if (size != nullptr) {
        *size = known;
    }
    if (known > most) {
        return std::nullopt;
    }
    std::string bytes;
    // The limit still holds for a file that grew after its size was asked.
    if (!ReadAtMost(in.get(), file, most, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace pagimar
