#include "picture/codec/jpeg_encoder.h"

#include "common/errors.h"
#include "common/messages.h"
#include "picture/codec/jpeg_error.h"

#include <algorithm>
#include <memory>
#include <new>

namespace pagimar {

namespace {

using jpeg_detail::ErrorManager;

constexpr int kRowsPerCall = 16;

// A destination that grows one block of picture storage. Its callbacks leave through libjpeg's
// error exit only, so no C++ exception ever crosses libjpeg's frames.
struct GrowingDestination {
    jpeg_destination_mgr pub; // first member: libjpeg sees a jpeg_destination_mgr*
    JpegBytes* bytes;
};

struct EncodeJob {
    jpeg_compress_struct cinfo;
    ErrorManager error;
    GrowingDestination destination;
    JpegBytes bytes;
    bool stopped; // the row source stopped the encoding
};

class EncodeJobOwner {
public:
    EncodeJobOwner() : job_(new EncodeJob{}) { job_->destination.bytes = &job_->bytes; }
    ~EncodeJobOwner() { jpeg_destroy_compress(&job_->cinfo); }
    EncodeJobOwner(const EncodeJobOwner&) = delete;
    EncodeJobOwner& operator=(const EncodeJobOwner&) = delete;
    EncodeJob* get() const { return job_.get(); }

private:
    std::unique_ptr<EncodeJob> job_;
};

GrowingDestination* DestinationOf(j_compress_ptr cinfo) {
    return reinterpret_cast<GrowingDestination*>(cinfo->dest);
}

// Makes the buffer `size` bytes long, keeping what it holds. False when memory ran out. The
// allocator leaves new bytes as they are, so only the bytes written ever take memory.
bool Grow(JpegBytes& bytes, std::size_t size) {
    try {
        bytes.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void InitDestination(j_compress_ptr cinfo) {
    GrowingDestination* dest = DestinationOf(cinfo);
    // A first guess that fits most pictures at quality 90 and below.
    const std::size_t pixels = static_cast<std::size_t>(cinfo->image_width) * cinfo->image_height;
    if (!Grow(*dest->bytes, pixels / 2 + 65536)) {
        jpeg_detail::FailWith(reinterpret_cast<j_common_ptr>(cinfo),
                              jpeg_detail::OwnFailure::kOutOfMemory);
    }
    dest->pub.next_output_byte = dest->bytes->data();
    dest->pub.free_in_buffer = dest->bytes->size();
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    GrowingDestination* dest = DestinationOf(cinfo);
    const std::size_t used = dest->bytes->size();
    if (!Grow(*dest->bytes, used * 2)) {
        jpeg_detail::FailWith(reinterpret_cast<j_common_ptr>(cinfo),
                              jpeg_detail::OwnFailure::kOutOfMemory);
    }
    dest->pub.next_output_byte = dest->bytes->data() + used;
    dest->pub.free_in_buffer = dest->bytes->size() - used;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    GrowingDestination* dest = DestinationOf(cinfo);
    dest->bytes->resize(dest->bytes->size() - dest->pub.free_in_buffer);
}

// Calls setjmp: libjpeg's error exit jumps back here and the function returns false, with the
// message in job->error.message. No C++ object with a destructor lives in this frame, and the
// row source is called between libjpeg's calls, never from inside them.
bool Compress(EncodeJob* job, int width, int height, int quality, JpegRowSource* source) {
    job->cinfo.err = jpeg_detail::InstallErrorManager(job->error);
    if (setjmp(job->error.jump) != 0) {
        return false;
    }
    j_compress_ptr cinfo = &job->cinfo;
    jpeg_create_compress(cinfo);
    job->destination.pub.init_destination = InitDestination;
    job->destination.pub.empty_output_buffer = EmptyOutputBuffer;
    job->destination.pub.term_destination = TermDestination;
    cinfo->dest = &job->destination.pub;

    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    // The picture's own BGR bytes go in as they are; libjpeg-turbo converts BGR to YCbCr with
    // the same arithmetic as RGB, so the stream equals that of the RGB rows.
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);

    JSAMPROW rows[kRowsPerCall];
    while (cinfo->next_scanline < cinfo->image_height) {
        const int first = static_cast<int>(cinfo->next_scanline);
        const int count = std::min<int>(kRowsPerCall, height - first);
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* row = source->Row(first + i);
            if (row == nullptr) {
                job->stopped = true;
                return true;
            }
            // libjpeg's row type is not const, but it only reads input rows.
            rows[i] = const_cast<JSAMPROW>(row);
        }
        jpeg_write_scanlines(cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(cinfo);
    return true;
}

// The rows of a whole picture in memory.
class BitmapRows final : public JpegRowSource {
public:
    explicit BitmapRows(const Bitmap& picture) : picture_(picture) {}
    const std::uint8_t* Row(int y) override { return picture_.Row(y); }

private:
    const Bitmap& picture_;
};

} // namespace

JpegBytes EncodeJpegRows(int width, int height, int quality, JpegRowSource& rows) {
    EncodeJobOwner owner;
    EncodeJob* job = owner.get();
    if (!Compress(job, width, height, quality, &rows)) {
        if (job->error.own == jpeg_detail::OwnFailure::kOutOfMemory ||
            job->error.pub.msg_code == JERR_OUT_OF_MEMORY) {
            throw std::bad_alloc();
        }
        throw Error(EncodeFaultMessage(job->error.pub.msg_code == JERR_EMPTY_IMAGE
                                           ? EncodeFault::kEmptyPicture
                                           : EncodeFault::kRefused));
    }
    if (job->stopped) {
        return {};
    }
    return std::move(job->bytes);
}

JpegBytes EncodeJpegBytes(const Bitmap& picture, int quality) {
    BitmapRows rows(picture);
    return EncodeJpegRows(picture.Width(), picture.Height(), quality, rows);
}

std::string EncodeJpeg(const Bitmap& picture, int quality) {
    const JpegBytes bytes = EncodeJpegBytes(picture, quality);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace pagimar
