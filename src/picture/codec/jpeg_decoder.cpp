#include "picture/codec/jpeg_decoder.h"

#include "common/errors.h"
#include "picture/codec/exif_orientation.h"
#include "picture/codec/jpeg_error.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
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

// How far a row loop may read, and who hears of the rows it finishes: the whole picture for a
// decode on one thread, each thread's own part for a decode split between two.
class RowGate {
public:
    virtual ~RowGate() = default;
    // The loop stops before this row; asked before every call into libjpeg.
    virtual int Limit() noexcept = 0;
    // Rows up to `scanline` are decoded.
    virtual void Done(int scanline) noexcept = 0;
};

// The whole picture, rows told to the observer (may be null).
class WholeGate final : public RowGate {
public:
    WholeGate(int height, DecodeObserver* observer) : height_(height), observer_(observer) {}
    int Limit() noexcept override { return height_; }
    void Done(int scanline) noexcept override {
        if (observer_ != nullptr) {
            observer_->RowsReady(scanline);
        }
    }

private:
    int height_;
    DecodeObserver* observer_;
};

// Decodes BGR rows straight into the picture's own rows, no intermediate copy, from libjpeg's
// current row up to the gate's limit.
bool ReadBgrRows(DecodeJob* job, Bitmap* picture, RowGate* gate) {
    if (setjmp(job->error.jump) != 0) {
        return false;
    }
    j_decompress_ptr cinfo = &job->cinfo;
    JSAMPROW rows[kRowsPerCall];
    for (;;) {
        const int first = static_cast<int>(cinfo->output_scanline);
        const int limit = std::min(gate->Limit(), static_cast<int>(cinfo->output_height));
        if (first >= limit) {
            break;
        }
        const int count = std::min(kRowsPerCall, limit - first);
        for (int i = 0; i < count; ++i) {
            rows[i] = picture->Row(first + i);
        }
        if (jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(count)) == 0) {
            // Only a suspending data source returns no rows; ours never suspends.
            jpeg_detail::FailWith(reinterpret_cast<j_common_ptr>(cinfo),
                                  jpeg_detail::OwnFailure::kStalled);
        }
        gate->Done(static_cast<int>(cinfo->output_scanline));
    }
    return true;
}

// Passes over `count` rows with entropy decoding only (libjpeg-turbo's skip), which costs about
// half of decoding them.
bool SkipRows(DecodeJob* job, int count) {
    if (setjmp(job->error.jump) != 0) {
        return false;
    }
    if (jpeg_skip_scanlines(&job->cinfo, static_cast<JDIMENSION>(count)) == 0 && count > 0) {
        jpeg_detail::FailWith(reinterpret_cast<j_common_ptr>(&job->cinfo),
                              jpeg_detail::OwnFailure::kStalled);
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

// A large single-scan picture decodes on two threads, without a byte of difference: the
// caller's thread decodes from the top while a second libjpeg decoder over the same data skips
// ahead (entropy decoding only: the compressed data has no other way in) and then decodes from
// where it stopped to the bottom. Both decoders produce the same rows for the same place, so
// the picture is that of one decoder.
constexpr std::uint64_t kSplitFromPixels = 2'000'000;

// Where the two threads meet, settled while both run. Until then the top thread may go on to
// the bottom; when the skipping thread falls too far behind, it gives up and the top thread
// does it all.
// - A decode that is only waited for ends soonest when both threads end together: the skipping
//   thread stops once it is as far below the top thread as it has rows left to decode, which
//   holds whatever share of the machine each gets.
// - A decode watched row by row has a consumer beside it (the picture choice's encoder), which
//   wants the rows in order and the processor time that skipping would take. The skipping
//   thread then starts decoding an eighth of the way down: the top thread's part is done
//   early, the consumer goes on with the second thread's rows as they come, and little is
//   skipped.
class SplitDecode {
public:
    static constexpr int kKeepSkipping = -1;
    static constexpr int kGiveUp = -2;

    SplitDecode(int height, int step, DecodeObserver* observer)
        : height_(height), step_(step), limit_(height),
          firstSkip_(observer != nullptr ? (height / 8 + step - 1) / step * step : step),
          balance_(observer == nullptr), observer_(observer) {}

    int TopLimit() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return limit_;
    }
    void TopDone(int rows) {
        const std::lock_guard<std::mutex> lock(mutex_);
        top_ = rows;
        Report();
    }
    void BottomDone(int rows) {
        const std::lock_guard<std::mutex> lock(mutex_);
        bottom_ = rows;
        Report();
    }

    // The skipping thread is at row `skipped`: where it decodes from, kKeepSkipping, or
    // kGiveUp.
    int Settle(int skipped) {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The top thread may be inside a call that ends this far down.
        const int reach = top_ + kRowsPerCall;
        if (cancelled_ || reach >= height_ - step_) {
            return kGiveUp;
        }
        if (skipped < reach || (balance_ && height_ - skipped > skipped - top_)) {
            return kKeepSkipping;
        }
        limit_ = from_ = bottom_ = skipped;
        return skipped;
    }

    [[nodiscard]] bool Settled() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return from_ >= 0;
    }
    void Cancel() {
        const std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
    }
    [[nodiscard]] bool Cancelled() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return cancelled_;
    }
    [[nodiscard]] int Height() const { return height_; }
    // Rows to skip before the next look at the top thread.
    [[nodiscard]] int Skip(int skipped) const {
        return std::min(skipped == 0 ? firstSkip_ : step_, height_ - skipped);
    }

private:
    // Tells the observer the rows final from the top: the top thread's, and the bottom
    // thread's once the top thread has reached where they start. Under the lock, so the
    // observer hears one thread at a time.
    void Report() {
        const int rows = from_ >= 0 && top_ >= from_ ? bottom_ : top_;
        if (observer_ != nullptr && rows > reported_) {
            reported_ = rows;
            observer_->RowsReady(rows);
        }
    }

    std::mutex mutex_;
    const int height_;
    const int step_; // rows skipped between two looks at the top thread
    int limit_;
    const int firstSkip_;
    const bool balance_;
    int top_ = 0;
    int from_ = -1;
    int bottom_ = 0;
    int reported_ = 0;
    bool cancelled_ = false;
    DecodeObserver* observer_;
};

class TopGate final : public RowGate {
public:
    explicit TopGate(SplitDecode& split) : split_(split) {}
    int Limit() noexcept override { return split_.TopLimit(); }
    void Done(int scanline) noexcept override { split_.TopDone(scanline); }

private:
    SplitDecode& split_;
};

class BottomGate final : public RowGate {
public:
    explicit BottomGate(SplitDecode& split) : split_(split) {}
    int Limit() noexcept override { return split_.Cancelled() ? 0 : split_.Height(); }
    void Done(int scanline) noexcept override { split_.BottomDone(scanline); }

private:
    SplitDecode& split_;
};

struct BottomOutcome {
    std::exception_ptr error;
    bool dataLost = false;
};

// The second thread of a split decode, over its own libjpeg decoder.
void DecodeBottom(std::span<const std::uint8_t> data, SplitDecode* split, Bitmap* picture,
                  BottomOutcome* outcome) noexcept {
    try {
        DecodeJobOwner owner;
        DecodeJob* job = owner.get();
        if (!ReadHeader(job, data.data(), data.size())) {
            Fail(job);
        }
        job->cinfo.out_color_space = JCS_EXT_BGR;
        if (!StartDecompress(job)) {
            Fail(job);
        }
        int skipped = 0;
        for (;;) {
            const int from = split->Settle(skipped);
            if (from == SplitDecode::kGiveUp) {
                return;
            }
            if (from >= 0) {
                break;
            }
            if (!SkipRows(job, split->Skip(skipped))) {
                Fail(job);
            }
            skipped = static_cast<int>(job->cinfo.output_scanline);
        }
        BottomGate gate(*split);
        if (!ReadBgrRows(job, picture, &gate)) {
            Fail(job);
        }
        outcome->dataLost = job->error.dataLost;
    } catch (...) {
        outcome->error = std::current_exception();
    }
}

// Decodes the rows of a started BGR decode, on two threads when the picture is worth it.
// Returns false after a libjpeg error of the caller's decoder (the message is in its job);
// throws what the second decoder met in its part.
bool ReadAllBgrRows(DecodeJob* job, std::span<const std::uint8_t> data, Bitmap* picture,
                    DecodeObserver* observer, bool* dataLost) {
    j_decompress_ptr cinfo = &job->cinfo;
    const int height = static_cast<int>(cinfo->output_height);
    const int step = cinfo->max_v_samp_factor * DCTSIZE * 8;
    const bool worthSplitting =
        !jpeg_has_multiple_scans(cinfo) && height >= 4 * step &&
        std::uint64_t{cinfo->output_width} * cinfo->output_height >= kSplitFromPixels;
    if (worthSplitting) {
        SplitDecode split(height, step, observer);
        BottomOutcome bottom;
        std::thread second;
        try {
            second = std::thread(DecodeBottom, data, &split, picture, &bottom);
        } catch (const std::system_error&) {
            // No second thread to be had: one decodes it all.
        }
        if (second.joinable()) {
            TopGate gate(split);
            const bool topDone = ReadBgrRows(job, picture, &gate);
            if (!topDone) {
                split.Cancel();
            }
            second.join();
            if (!topDone) {
                return false;
            }
            // Before it settled, the second thread's failure is no one's: the top thread
            // decoded every row.
            if (split.Settled() && bottom.error) {
                std::rethrow_exception(bottom.error);
            }
            *dataLost = job->error.dataLost || bottom.dataLost;
            return true;
        }
    }
    WholeGate gate(height, observer);
    const bool done = ReadBgrRows(job, picture, &gate);
    *dataLost = job->error.dataLost;
    return done;
}

} // namespace

bool IsJpeg(std::span<const std::uint8_t> data) {
    return data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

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
    const KeepOnFailure keep(observer, picture);
    picture.ResizeForOverwrite(static_cast<int>(cinfo->output_width),
                               static_cast<int>(cinfo->output_height));
    // A picture to be turned is not final row by row: its watcher waits for the turn.
    DecodeObserver* rowWatcher = orientation == kUpright ? observer : nullptr;
    if (rowWatcher != nullptr) {
        rowWatcher->Begin(picture);
    }
    bool dataLost = false;
    if (cmyk) {
        if (!ReadCmykRows(job, &picture, rowWatcher)) {
            Fail(job);
        }
        dataLost = job->error.dataLost;
    } else if (!ReadAllBgrRows(job, data, &picture, rowWatcher, &dataLost)) {
        Fail(job);
    }
    // jpeg_finish_decompress is left out on purpose: every row is decoded at this point, and
    // what follows the last scan in the file (trailing markers or junk) must not make a
    // complete picture fail. jpeg_destroy_decompress releases everything.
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
