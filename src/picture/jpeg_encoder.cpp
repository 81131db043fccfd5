#include "picture/jpeg_encoder.h"

#include "common/errors.h"
#include "common/messages.h"
#include "picture/jpeg_error.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace pagimar {

namespace {

using jpeg_detail::ErrorManager;

constexpr int kRowsPerCall = 16;

// A destination that grows one malloc'd block. Its callbacks only call C functions and leave
// through libjpeg's error exit, so no C++ exception ever crosses libjpeg's frames.
struct GrowingDestination {
    jpeg_destination_mgr pub; // first member: libjpeg sees a jpeg_destination_mgr*
    unsigned char* data;
    std::size_t capacity;
    std::size_t size;
};

struct EncodeJob {
    jpeg_compress_struct cinfo;
    ErrorManager error;
    GrowingDestination destination;
};

class EncodeJobOwner {
public:
    EncodeJobOwner() : job_(new EncodeJob{}) {}
    ~EncodeJobOwner() {
        jpeg_destroy_compress(&job_->cinfo);
        std::free(job_->destination.data);
    }
    EncodeJobOwner(const EncodeJobOwner&) = delete;
    EncodeJobOwner& operator=(const EncodeJobOwner&) = delete;
    EncodeJob* get() const { return job_.get(); }

private:
    std::unique_ptr<EncodeJob> job_;
};

GrowingDestination* DestinationOf(j_compress_ptr cinfo) {
    return reinterpret_cast<GrowingDestination*>(cinfo->dest);
}

void InitDestination(j_compress_ptr cinfo) {
    GrowingDestination* dest = DestinationOf(cinfo);
    // A first guess that fits most pictures at quality 90 and below; only the bytes written
    // ever take memory.
    std::size_t pixels = static_cast<std::size_t>(cinfo->image_width) * cinfo->image_height;
    dest->capacity = pixels / 2 + 65536;
    dest->data = static_cast<unsigned char*>(std::malloc(dest->capacity));
    if (dest->data == nullptr) {
        jpeg_detail::FailWith(reinterpret_cast<j_common_ptr>(cinfo),
                              jpeg_detail::OwnFailure::kOutOfMemory);
    }
    dest->size = 0;
    dest->pub.next_output_byte = dest->data;
    dest->pub.free_in_buffer = dest->capacity;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    GrowingDestination* dest = DestinationOf(cinfo);
    std::size_t grown = dest->capacity * 2;
    auto* data = static_cast<unsigned char*>(std::realloc(dest->data, grown));
    if (data == nullptr) {
        jpeg_detail::FailWith(reinterpret_cast<j_common_ptr>(cinfo),
                              jpeg_detail::OwnFailure::kOutOfMemory);
    }
    dest->data = data;
    dest->pub.next_output_byte = data + dest->capacity;
    dest->pub.free_in_buffer = grown - dest->capacity;
    dest->capacity = grown;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    GrowingDestination* dest = DestinationOf(cinfo);
    dest->size = dest->capacity - dest->pub.free_in_buffer;
}

// Calls setjmp: libjpeg's error exit jumps back here and the function returns false, with the
// message in job->error.message. No C++ object with a destructor lives in this frame.
bool Compress(EncodeJob* job, const Bitmap* picture, int quality) {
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

    cinfo->image_width = static_cast<JDIMENSION>(picture->Width());
    cinfo->image_height = static_cast<JDIMENSION>(picture->Height());
    // The picture's own BGR bytes go in as they are; libjpeg-turbo converts BGR to YCbCr with
    // the same arithmetic as RGB, so the stream equals that of the RGB rows.
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);

    JSAMPROW rows[kRowsPerCall];
    while (cinfo->next_scanline < cinfo->image_height) {
        int first = static_cast<int>(cinfo->next_scanline);
        int count = std::min<int>(kRowsPerCall, picture->Height() - first);
        for (int i = 0; i < count; ++i) {
            // libjpeg's row type is not const, but it only reads input rows.
            rows[i] = const_cast<JSAMPROW>(picture->Row(first + i));
        }
        jpeg_write_scanlines(cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

std::string EncodeJpeg(const Bitmap& picture, int quality) {
    EncodeJobOwner owner;
    EncodeJob* job = owner.get();
    if (!Compress(job, &picture, quality)) {
        if (job->error.own == jpeg_detail::OwnFailure::kOutOfMemory ||
            job->error.pub.msg_code == JERR_OUT_OF_MEMORY) {
            throw std::bad_alloc();
        }
        throw Error(EncodeFaultMessage(job->error.pub.msg_code == JERR_EMPTY_IMAGE
                                           ? EncodeFault::kEmptyPicture
                                           : EncodeFault::kRefused));
    }
    return std::string(reinterpret_cast<const char*>(job->destination.data), job->destination.size);
}

} // namespace pagimar
