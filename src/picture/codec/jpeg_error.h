#pragma once

// Internal to the JPEG decoder and encoder: include from their .cpp files only, since it
// brings in jpeglib.h.

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE declared first
#include <jerror.h>
#include <jpeglib.h>

namespace pagimar::jpeg_detail {

// Why one of our own callbacks left libjpeg, as opposed to libjpeg's own errors.
enum class OwnFailure {
    kNone,         // libjpeg's error: its code is in pub.msg_code
    kOutOfMemory,  // the encoder's output buffer could not grow
    kTooManyScans, // the decoder's progress monitor refused another scan
    kStalled,      // libjpeg returned no rows (only a suspending source does)
};

// libjpeg's error manager with a way back: error_exit formats the message and longjmps to the
// setjmp of the function that drives libjpeg, never calls exit(). The code of the error stays
// in pub.msg_code and its parameters in pub.msg_parm, for the caller to tell the kinds of
// failure apart. Warnings and trace messages are counted by libjpeg as usual but never
// printed; warnings that mean lost pixels also set dataLost.
struct ErrorManager {
    jpeg_error_mgr pub; // first member: libjpeg sees a jpeg_error_mgr*
    std::jmp_buf jump;
    OwnFailure own;
    char message[JMSG_LENGTH_MAX]; // libjpeg's English text, for debugging only
    // Set when libjpeg warned of data it could not decode and went on: the file ends early,
    // or its compressed data is corrupt. Warnings about metadata alone (an unknown JFIF
    // revision, a bad ICC marker) leave the pixels whole and do not set it.
    bool dataLost;
    void (*emitMessage)(j_common_ptr, int); // libjpeg's own, which counts the warnings
};

// Installs the manager into `cinfo->err` (call before jpeg_create_*).
jpeg_error_mgr* InstallErrorManager(ErrorManager& manager);

// Leaves libjpeg for one of our own reasons (used by callbacks such as the progress monitor).
[[noreturn]] void FailWith(j_common_ptr cinfo, OwnFailure failure);

} // namespace pagimar::jpeg_detail
