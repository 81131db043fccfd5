#include "common/read_file.h"

#include "common/errors.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace pagimar {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        throw FileError(FileAction::kRead, file, errno);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
        bytes.append(buffer, n);
        if (n < sizeof buffer) {
            if (std::ferror(in.get())) {
                // fread leaves errno as the failed read() set it; a folder gives EISDIR.
                throw FileError(FileAction::kRead, file, errno != 0 ? errno : EIO);
            }
            return bytes;
        }
    }
}

} // namespace pagimar
