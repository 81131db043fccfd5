#include "export/zip_writer.h"

#include "common/errors.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <sys/stat.h>
#include <zip.h>

namespace pagimar {

namespace {

constexpr zip_uint32_t kFileMode = S_IFREG | 0644;
constexpr zip_uint32_t kFolderMode = S_IFDIR | 0755;

// A zip error as the program's own: out of memory stays that, a system error keeps its
// errno, anything else is an input/output failure of the archive.
[[noreturn]] void Throw(const zip_error_t* error, const std::filesystem::path& target) {
    if (zip_error_code_zip(error) == ZIP_ER_MEMORY) {
        throw std::bad_alloc();
    }
    const int err = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    throw FileError(FileAction::kWrite, target, err != 0 ? err : EIO);
}

struct ErrorHolder {
    zip_error_t error;
    ErrorHolder() { zip_error_init(&error); }
    ~ErrorHolder() { zip_error_fini(&error); }
    ErrorHolder(const ErrorHolder&) = delete;
    ErrorHolder& operator=(const ErrorHolder&) = delete;
};

} // namespace

struct ZipWriter::State {
    zip_source_t* buffer = nullptr; // where the archive lands; ours to free
    zip_t* archive = nullptr;       // open until Finish
    std::time_t time = 0;

    [[noreturn]] void Fail(const std::filesystem::path& target) const {
        Throw(zip_get_error(archive), target);
    }

    void SetEntry(zip_int64_t index, zip_uint32_t mode, const std::filesystem::path& target) {
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, mode << 16) < 0 ||
            zip_file_set_mtime(archive, at, time, 0) < 0) {
            Fail(target);
        }
    }
};

ZipWriter::ZipWriter(std::filesystem::path target)
    : target_(std::move(target)), state_(std::make_unique<State>()) {
    state_->time = std::time(nullptr);
    ErrorHolder holder;
    state_->buffer = zip_source_buffer_create(nullptr, 0, 0, &holder.error);
    if (state_->buffer == nullptr) {
        Throw(&holder.error, target_);
    }
    state_->archive = zip_open_from_source(state_->buffer, ZIP_TRUNCATE, &holder.error);
    if (state_->archive == nullptr) {
        zip_source_free(state_->buffer);
        state_->buffer = nullptr;
        Throw(&holder.error, target_);
    }
    // The archive holds one reference to the buffer and drops it on closing; this one keeps
    // the buffer, and the archive in it, alive for Finish to read.
    zip_source_keep(state_->buffer);
}

ZipWriter::~ZipWriter() {
    if (state_->archive != nullptr) {
        zip_discard(state_->archive);
    }
    if (state_->buffer != nullptr) {
        zip_source_free(state_->buffer);
    }
}

void ZipWriter::AddFolder(const std::string& name) {
    const zip_int64_t index = zip_dir_add(state_->archive, name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        state_->Fail(target_);
    }
    state_->SetEntry(index, kFolderMode, target_);
}

void ZipWriter::AddFile(const std::string& name, std::string bytes, bool compress) {
    const std::string& kept = contents_.emplace_back(std::move(bytes));
    zip_source_t* source = zip_source_buffer(state_->archive, kept.data(), kept.size(), 0);
    if (source == nullptr) {
        state_->Fail(target_);
    }
    const zip_int64_t index =
        zip_file_add(state_->archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source); // only an added source belongs to the archive
        state_->Fail(target_);
    }
    if (zip_set_file_compression(state_->archive, static_cast<zip_uint64_t>(index),
                                 compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) < 0) {
        state_->Fail(target_);
    }
    state_->SetEntry(index, kFileMode, target_);
}

std::string ZipWriter::Finish() {
    zip_t* archive = state_->archive;
    if (zip_close(archive) < 0) {
        state_->Fail(target_); // the destructor discards it
    }
    state_->archive = nullptr;
    contents_.clear();

    zip_source_t* buffer = state_->buffer;
    // The buffer's own error, copied before closing it lets go of anything.
    const auto fail = [&](bool close) {
        ErrorHolder holder;
        zip_error_set(&holder.error, zip_error_code_zip(zip_source_error(buffer)),
                      zip_error_code_system(zip_source_error(buffer)));
        if (close) {
            zip_source_close(buffer);
        }
        Throw(&holder.error, target_);
    };
    if (zip_source_is_deleted(buffer)) {
        return {}; // an archive without entries is no file at all
    }
    if (zip_source_open(buffer) < 0) {
        fail(false);
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const zip_int64_t n = zip_source_read(buffer, chunk, sizeof chunk);
        if (n < 0) {
            fail(true);
        }
        if (n == 0) {
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    zip_source_close(buffer);
    return bytes;
}

} // namespace pagimar
