#pragma once

// Internal to the JPEG decoder and encoder: include from their .cpp files only, since it
// brings in jpeglib.h.

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE declared first
#include <jpeglib.h>

namespace pagimar::jpeg_detail {

// libjpeg's error manager with a way back: error_exit formats the message and longjmps to the
// setjmp of the function that drives libjpeg, never calls exit(). Warnings and trace messages
// are counted by libjpeg as usual but never printed.
struct ErrorManager {
    jpeg_error_mgr pub; // first member: libjpeg sees a jpeg_error_mgr*
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Installs the manager into `cinfo->err` (call before jpeg_create_*).
jpeg_error_mgr* InstallErrorManager(ErrorManager& manager);

// Leaves libjpeg with a message of our own (used by callbacks such as the progress monitor).
[[noreturn]] void FailWith(j_common_ptr cinfo, const char* message);

} // namespace pagimar::jpeg_detail
