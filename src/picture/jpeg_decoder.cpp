#include "picture/jpeg_decoder.h"

#include "common/errors.h"
#include "picture/exif_orientation.h"
#include "picture/jpeg_error.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace pagimar {

namespace {

using jpeg_detail::ErrorManager;

// A progressive file may hold any number of scans, and every scan costs a pass over the
// whole picture; real files have about ten. More than this is a damaged or hostile file.
constexpr int kMaxScans = 500;

// Rows handed to libjpeg per call; libjpeg returns at most its own row group per call anyway.
constexpr int kRowsPerCall = 16;

// Everything libjpeg touches, in one plain struct so that the functions that call setjmp keep
// no C++ object with a destructor alive. Value-initialised, so that jpeg_destroy_decompress
// is safe at any point, even when jpeg_create_decompress never ran to its end.
struct DecodeJob {
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    jpeg_progress_mgr progress;
};

// Owns the job; releases libjpeg's memory on every way out.
class DecodeJobOwner {
public:
    DecodeJobOwner() : job_(new DecodeJob{}) {}
    ~DecodeJobOwner() { jpeg_destroy_decompress(&job_->cinfo); }
    DecodeJobOwner(const DecodeJobOwner&) = delete;
    DecodeJobOwner& operator=(const DecodeJobOwner&) = delete;
    DecodeJob* get() const { return job_.get(); }

private:
    std::unique_ptr<DecodeJob> job_;
};

void OnProgress(j_common_ptr cinfo) {
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxScans) {
        jpeg_detail::FailWith(cinfo, jpeg_detail::OwnFailure::kTooManyScans);
    }
}

// The functions below call setjmp: libjpeg's error exit jumps back into them. They return
// false after such a jump; the message is in job->error.message.

bool ReadHeader(DecodeJob* job, const std::uint8_t* data, std::size_t size) {
    job->cinfo.err = jpeg_detail::InstallErrorManager(job->error);
    if (setjmp(job->error.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&job->cinfo);
    job->progress.progress_monitor = OnProgress;
    job->cinfo.progress = &job->progress;
    jpeg_mem_src(&job->cinfo, data, static_cast<unsigned long>(size));
    // APP1 holds the Exif data with the orientation; a segment is at most 64 KiB.
    jpeg_save_markers(&job->cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&job->cinfo, TRUE);
    return true;
}

bool StartDecompress(DecodeJob* job) {
    if (setjmp(job->error.jump) != 0) {
        return false;
    }
    jpeg_start_decompress(&job->cinfo);
    return true;
}

// Decodes BGR rows straight into the picture's own rows: no intermediate copy. `observer` (may
// be null) is told after every call how many rows are done.
bool ReadBgrRows(DecodeJob* job, Bitmap* picture, DecodeObserver* observer) {
    if (setjmp(job->error.jump) != 0) {
        return false;
    }
    j_decompress_ptr cinfo = &job->cinfo;
    JSAMPROW rows[kRowsPerCall];
    while (cinfo->output_scanline < cinfo->output_height) {
        int first = static_cast<int>(cinfo->output_scanline);
        int count = std::min<int>(kRowsPerCall, static_cast<int>(cinfo->output_height) - first);
        for (int i = 0; i < count; ++i) {
            rows[i] = picture->Row(first + i);
        }
        if (jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(count)) == 0) {
            // Only a suspending data source returns no rows; ours never suspends.
            jpeg_detail::FailWith(reinterpret_cast<j_common_ptr>(cinfo),
                                  jpeg_detail::OwnFailure::kStalled);
        }
        if (observer != nullptr) {
            observer->RowsReady(static_cast<int>(cinfo->output_scanline));
        }
    }
    return true;
}

// CMYK and YCCK come out of libjpeg as CMYK; each row goes through a buffer in libjpeg's own
// pool (released by jpeg_destroy_decompress) and is turned into BGR. Adobe applications store
// the channels inverted (0 = full ink), so there R = C * K / 255; without the Adobe marker the
// channels are plain ink amounts and R = (255 - C) * (255 - K) / 255.
bool ReadCmykRows(DecodeJob* job, Bitmap* picture, DecodeObserver* observer) {
    if (setjmp(job->error.jump) != 0) {
        return false;
    }
    j_decompress_ptr cinfo = &job->cinfo;
    JSAMPARRAY buffer = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                    JPOOL_IMAGE, cinfo->output_width * 4, 1);
    const unsigned flip = cinfo->saw_Adobe_marker ? 0u : 255u;
    while (cinfo->output_scanline < cinfo->output_height) {
        int y = static_cast<int>(cinfo->output_scanline);
        if (jpeg_read_scanlines(cinfo, buffer, 1) == 0) {
            jpeg_detail::FailWith(reinterpret_cast<j_common_ptr>(cinfo),
                                  jpeg_detail::OwnFailure::kStalled);
        }
        const JSAMPLE* in = buffer[0];
        std::uint8_t* out = picture->Row(y);
        for (JDIMENSION x = 0; x < cinfo->output_width; ++x, in += 4, out += 3) {
            unsigned c = in[0] ^ flip, m = in[1] ^ flip, ye = in[2] ^ flip, k = in[3] ^ flip;
            out[0] = static_cast<std::uint8_t>((ye * k + 127) / 255);
            out[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
            out[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
        }
        if (observer != nullptr) {
            observer->RowsReady(y + 1);
        }
    }
    return true;
}

// The orientation of the first APP1 segment that holds Exif data, or kUpright.
int OrientationOf(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data == nullptr) {
            continue;
        }
        const std::span<const std::uint8_t> payload(marker->data, marker->data_length);
        if (payload.size() >= 6 && std::memcmp(payload.data(), "Exif\0\0", 6) == 0) {
            return ExifOrientation(payload);
        }
    }
    return kUpright;
}

std::string Hex(int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[(value >> 4) & 0xF] + kDigits[value & 0xF];
}

// The fault behind a failed decode. Only kUnsupported and kTooLarge show their detail to the
// person, so those details are Portuguese; a damaged file keeps libjpeg's own text in the
// detail, for tests and debugging.
[[noreturn]] void Fail(const DecodeJob* job) {
    const ErrorManager& error = job->error;
    const jpeg_decompress_struct& cinfo = job->cinfo;
    switch (error.own) {
    case jpeg_detail::OwnFailure::kTooManyScans:
        throw InvalidPicture(PictureFault::kUnsupported,
                             "mais de " + std::to_string(kMaxScans) + " varreduras progressivas");
    case jpeg_detail::OwnFailure::kOutOfMemory:
        throw std::bad_alloc();
    case jpeg_detail::OwnFailure::kStalled:
        throw InvalidPicture(PictureFault::kDamaged, "the decoder returned no rows");
    case jpeg_detail::OwnFailure::kNone:
        break;
    }
    const int parameter = error.pub.msg_parm.i[0];
    switch (error.pub.msg_code) {
    case JERR_NO_SOI:
    case JERR_INPUT_EMPTY:
        throw InvalidPicture(PictureFault::kNotAPicture, error.message);
    case JERR_BAD_PRECISION:
        throw InvalidPicture(PictureFault::kUnsupported,
                             "precisão de " + std::to_string(parameter) + " bits");
    case JERR_SOF_UNSUPPORTED:
        // Lossless and hierarchical JPEG.
        throw InvalidPicture(PictureFault::kUnsupported,
                             "processo JPEG sem suporte, marcador " + Hex(parameter));
    case JERR_ARITH_NOTIMPL:
        throw InvalidPicture(PictureFault::kUnsupported, "codificação aritmética");
    case JERR_CONVERSION_NOTIMPL:
        throw InvalidPicture(PictureFault::kUnsupported,
                             "espaço de cores sem conversão para RGB, com " +
                                 std::to_string(cinfo.num_components) + " componentes");
    case JERR_COMPONENT_COUNT:
        throw InvalidPicture(PictureFault::kUnsupported,
                             std::to_string(parameter) + " componentes de cor; o máximo é " +
                                 std::to_string(error.pub.msg_parm.i[1]));
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_CCIR601_NOTIMPL:
        throw InvalidPicture(PictureFault::kUnsupported, "recurso de JPEG sem suporte");
    case JERR_EMPTY_IMAGE:
        // A height of 0 in the frame header means that a DNL marker gives it later.
        if (cinfo.image_height == 0 && cinfo.image_width > 0) {
            throw InvalidPicture(PictureFault::kUnsupported, "altura dada por um marcador DNL");
        }
        break;
    case JERR_IMAGE_TOO_BIG:
        throw InvalidPicture(PictureFault::kTooLarge,
                             "um lado com mais de " + std::to_string(parameter) + " pixels");
    case JERR_OUT_OF_MEMORY:
        throw std::bad_alloc();
    default:
        break;
    }
    throw InvalidPicture(PictureFault::kDamaged, error.message);
}

} // namespace

Bitmap DecodeJpeg(std::span<const std::uint8_t> data, std::uint64_t maxPixels) {
    return DecodeJpegChecked(data, maxPixels).picture;
}

LoadedPicture DecodeJpegChecked(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                                DecodeObserver* observer) {
    DecodeJobOwner owner;
    DecodeJob* job = owner.get();
    if (!ReadHeader(job, data.data(), data.size())) {
        Fail(job);
    }
    j_decompress_ptr cinfo = &job->cinfo;
    CheckPictureSize(cinfo->image_width, cinfo->image_height, maxPixels);
    const int orientation = OrientationOf(*cinfo);

    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    if (!StartDecompress(job)) {
        Fail(job);
    }

    Bitmap picture;
    picture.ResizeForOverwrite(static_cast<int>(cinfo->output_width),
                               static_cast<int>(cinfo->output_height));
    // A picture to be turned is not final row by row: its watcher waits for the turn.
    DecodeObserver* rowWatcher = orientation == kUpright ? observer : nullptr;
    if (rowWatcher != nullptr) {
        rowWatcher->Begin(picture);
    }
    if (!(cmyk ? ReadCmykRows(job, &picture, rowWatcher)
               : ReadBgrRows(job, &picture, rowWatcher))) {
        Fail(job);
    }
    // jpeg_finish_decompress is left out on purpose: every row is decoded at this point, and
    // what follows the last scan in the file (trailing markers or junk) must not make a
    // complete picture fail. jpeg_destroy_decompress releases everything.
    const bool dataLost = job->error.dataLost;
    if (orientation != kUpright) {
        picture = TurnUpright(std::move(picture), orientation);
        if (observer != nullptr) {
            observer->Begin(picture);
            observer->RowsReady(picture.Height());
        }
    }
    return {std::move(picture), dataLost};
}

} // namespace pagimar
