#pragma once

#include "common/color.h"

#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace pagimar {
class Bitmap;
}

namespace pagimar::test {

// A fresh folder under the system's temporary folder, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

// A small layout picture with a smooth pattern, written as a JPEG by the program's encoder.
std::filesystem::path MakeLayoutPicture(const std::filesystem::path& folder,
                                        const char* name = "layout.jpg", int width = 64,
                                        int height = 48);

// Paints the rectangle [left, right) x [top, bottom) of `picture` in one colour.
void FillRect(pagimar::Bitmap& picture, int left, int top, int right, int bottom, TColor color);

// Caps the size of files this process may write, like a full disk that even root cannot
// write past; restores the limit when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace pagimar::test
