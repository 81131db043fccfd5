#include "export/zip_writer.h"

#include "common/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <set>
#include <sys/stat.h>
#include <zip.h> // minizip's writer, over zlib's deflate

namespace pagimar {

namespace {

constexpr unsigned long kFileMode = S_IFREG | 0644;
constexpr unsigned long kFolderMode = S_IFDIR | 0755;
// "Version made by": Unix (3) in the high byte, so readers take the external attributes'
// high half as the file's mode; zip format 2.0.
constexpr unsigned long kMadeByUnix = (3UL << 8) | 20;
// General purpose flag bit 11: the names are UTF-8.
constexpr unsigned long kUtf8Names = 1UL << 11;

// The archive's bytes as minizip writes them: a file in memory that it may seek back in to
// fill in a header once an entry's size and checksum are known.
struct MemoryFile {
    std::string bytes;
    std::size_t position = 0;
    bool failed = false; // ran out of memory
};

voidpf OpenMemory(voidpf opaque, const void* /*name*/, int /*mode*/) {
    return opaque;
}

uLong ReadMemory(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    const std::size_t n = std::min<std::size_t>(size, file->bytes.size() - file->position);
    std::memcpy(buffer, file->bytes.data() + file->position, n);
    file->position += n;
    return static_cast<uLong>(n);
}

uLong WriteMemory(voidpf /*opaque*/, voidpf stream, const void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    try {
        const std::size_t end = file->position + size;
        if (end > file->bytes.size()) {
            file->bytes.resize(end);
        }
        std::memcpy(file->bytes.data() + file->position, buffer, size);
        file->position = end;
        return size;
    } catch (const std::bad_alloc&) {
        file->failed = true;
        return 0;
    }
}

ZPOS64_T TellMemory(voidpf /*opaque*/, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->position;
}

long SeekMemory(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    std::size_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = file->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = file->bytes.size();
        break;
    default:
        return -1;
    }
    if (offset > file->bytes.size() - base) {
        return -1;
    }
    file->position = base + static_cast<std::size_t>(offset);
    return 0;
}

int CloseMemory(voidpf /*opaque*/, voidpf /*stream*/) {
    return 0;
}

int MemoryError(voidpf /*opaque*/, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->failed ? 1 : 0;
}

// The entry time as minizip takes it: local time, as zip tools show it.
zip_fileinfo EntryInfo(std::time_t time, unsigned long mode) {
    zip_fileinfo info{};
    std::tm local{};
    localtime_r(&time, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    info.external_fa = mode << 16;
    return info;
}

} // namespace

struct ZipWriter::State {
    MemoryFile file;
    zlib_filefunc64_def io{};
    zipFile archive = nullptr; // open until Finish
    std::time_t time = 0;
    std::set<std::string> folders; // added by AddFileInFolders

    // A failed call: out of memory stays that, anything else is an input/output failure.
    [[noreturn]] void Fail(const std::filesystem::path& target) const {
        if (file.failed) {
            throw std::bad_alloc();
        }
        throw FileError(FileAction::kWrite, target, EIO);
    }

    void Add(const std::string& name, std::string_view bytes, unsigned long mode, bool compress,
             const std::filesystem::path& target) {
        const zip_fileinfo info = EntryInfo(time, mode);
        if (zipOpenNewFileInZip4_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    compress ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix,
                                    kUtf8Names, 0) != ZIP_OK) {
            Fail(target);
        }
        // minizip takes at most an unsigned int per call.
        constexpr std::size_t kChunk = 1U << 30;
        for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, bytes.size() - at);
            if (zipWriteInFileInZip(archive, bytes.data() + at, static_cast<unsigned>(n)) !=
                ZIP_OK) {
                Fail(target);
            }
        }
        if (zipCloseFileInZip(archive) != ZIP_OK) {
            Fail(target);
        }
    }
};

ZipWriter::ZipWriter(std::filesystem::path target)
    : target_(std::move(target)), state_(std::make_unique<State>()) {
    state_->time = std::time(nullptr);
    zlib_filefunc64_def& io = state_->io;
    io.zopen64_file = OpenMemory;
    io.zread_file = ReadMemory;
    io.zwrite_file = WriteMemory;
    io.ztell64_file = TellMemory;
    io.zseek64_file = SeekMemory;
    io.zclose_file = CloseMemory;
    io.zerror_file = MemoryError;
    io.opaque = &state_->file;
    state_->archive = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io);
    if (state_->archive == nullptr) {
        state_->Fail(target_);
    }
}

ZipWriter::~ZipWriter() {
    if (state_->archive != nullptr) {
        zipClose(state_->archive, nullptr);
    }
}

void ZipWriter::AddFolder(const std::string& name) {
    state_->Add(name, {}, kFolderMode, false, target_);
}

void ZipWriter::AddFile(const std::string& name, std::string_view bytes, bool compress) {
    state_->Add(name, bytes, kFileMode, compress, target_);
}

void ZipWriter::AddFileInFolders(const std::string& name, std::string_view bytes, bool compress) {
    for (std::size_t slash = 0; (slash = name.find('/', slash)) != std::string::npos; ++slash) {
        std::string folder = name.substr(0, slash + 1);
        if (!state_->folders.contains(folder)) {
            AddFolder(folder);
            state_->folders.insert(std::move(folder));
        }
    }
    AddFile(name, bytes, compress);
}

std::string ZipWriter::Finish() {
    zipFile archive = state_->archive;
    state_->archive = nullptr;
    if (zipClose(archive, nullptr) != ZIP_OK) {
        state_->Fail(target_);
    }
    return std::move(state_->file.bytes);
}

} // namespace pagimar
