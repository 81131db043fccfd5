#include "picture/jpeg_error.h"

namespace pagimar::jpeg_detail {

namespace {

// No C++ object with a destructor is alive in this frame or in the libjpeg frames between
// here and the setjmp, so jumping over them is well defined.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    manager->own = OwnFailure::kNone;
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// libjpeg would print warnings (a truncated file) to stderr; the picture still loads as it
// decoded, so there is nobody to tell.
void OutputMessage(j_common_ptr) {}

} // namespace

jpeg_error_mgr* InstallErrorManager(ErrorManager& manager) {
    jpeg_error_mgr* err = jpeg_std_error(&manager.pub);
    err->error_exit = ErrorExit;
    err->output_message = OutputMessage;
    manager.own = OwnFailure::kNone;
    manager.message[0] = '\0';
    return err;
}

void FailWith(j_common_ptr cinfo, OwnFailure failure) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    manager->own = failure;
    manager->message[0] = '\0';
    std::longjmp(manager->jump, 1);
}

} // namespace pagimar::jpeg_detail
