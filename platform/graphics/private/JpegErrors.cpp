/*
 * Makes libjpeg's fatal errors format their message into JpegErrors and jump back to the pending
 * setjmp instead of returning.
 */
#include "graphics/private/JpegErrors.h"

namespace graphics {

namespace {

[[noreturn]] void failByJump(j_common_ptr info)
{
    JpegErrors& errors = JpegErrors::of(info);
    errors.manager.format_message(info, errors.message.data());
    std::longjmp(errors.jump, 1);
}

}  // namespace

jpeg_error_mgr* JpegErrors::jumpingManager()
{
    jpeg_std_error(&manager);
    manager.error_exit = failByJump;
    return &manager;
}

JpegErrors& JpegErrors::of(j_common_ptr info)
{
    // This works because manager is the first member, so the err pointer libjpeg holds is the
    // whole struct's address.
    return *reinterpret_cast<JpegErrors*>(info->err);
}

}  // namespace graphics
