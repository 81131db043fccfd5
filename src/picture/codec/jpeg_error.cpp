#include "picture/codec/jpeg_error.h"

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
// decoded, and the caller learns of it through dataLost instead.
void OutputMessage(j_common_ptr) {}

// Warnings after which every pixel is still decoded as the file means it.
bool LeavesPixelsWhole(int code) {
    switch (code) {
    case JWRN_JFIF_MAJOR:     // an unknown JFIF revision
    case JWRN_ADOBE_XFORM:    // an unknown Adobe transform code; the default applies
    case JWRN_BOGUS_ICC:      // a damaged ICC profile, which is not used
    case JWRN_NOT_SEQUENTIAL: // odd scan parameters that a sequential decode ignores
        return true;
    default:
        return false;
    }
}

void EmitMessage(j_common_ptr cinfo, int level) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0 && !LeavesPixelsWhole(cinfo->err->msg_code)) {
        manager->dataLost = true;
    }
    manager->emitMessage(cinfo, level);
}

} // namespace

jpeg_error_mgr* InstallErrorManager(ErrorManager& manager) {
    jpeg_error_mgr* err = jpeg_std_error(&manager.pub);
    err->error_exit = ErrorExit;
    err->output_message = OutputMessage;
    manager.emitMessage = err->emit_message;
    err->emit_message = EmitMessage;
    manager.dataLost = false;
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
