#pragma once

#include <filesystem>
#include <string>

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

} // namespace pagimar::test
