/*
 * Gives tests folders, files, pictures and a file size cap of their own. A folder that cannot be
 * made, or a file that cannot be read or written, throws at once, so a broken setup does not look
 * like a failure of the code under test. TempDir and FileSizeLimit undo their work when destroyed,
 * so they must outlive whatever relies on them.
 */
#include "test_support.h"

#include "picture/bitmap.h"
#include "picture/codec/jpeg_encoder.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace pagimar::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pagimar-test-XXXXXX").string();
    // mkdtemp writes the real name over the six X's, so it needs a writable buffer, and pattern
    // holds the folder's path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // Destructors are noexcept by default, so an exception leaving this one would end the test
    // program; the error_code overloads report instead of throwing.
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Done before the increment, which is what goes down into the folder.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::filesystem::path MakeLayoutPicture(const std::filesystem::path& folder, const char* name,
                                        int width, int height) {
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Three bytes a pixel, in the order blue, green, red.
            std::uint8_t* p = picture.Row(y) + 3 * x;
            // At the default 64 by 48 the largest values are 252 and 235; in wider pictures the
            // byte wraps, so x = 64 gives 0 again.
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = 200;
        }
    }
    const std::filesystem::path file = folder / name;
    WriteFileBytes(file, EncodeJpeg(picture, 90));
    return file;
}

void FillRect(Bitmap& picture, int left, int top, int right, int bottom, TColor color) {
    // Nothing is clipped, so the rectangle must lie within the picture; an empty one paints
    // nothing.
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            std::uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(BlueOf(color));
            p[1] = static_cast<std::uint8_t>(GreenOf(color));
            p[2] = static_cast<std::uint8_t>(RedOf(color));
        }
    }
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it leaves
    // the write to fail with an error that the code can handle.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered; the hard one stays, so the destructor can raise it again
    // without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    // The limit goes back before the handler, so the cap is not in force while the signal could
    // end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
}

} // namespace pagimar::test
