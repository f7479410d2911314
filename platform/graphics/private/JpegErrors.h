#pragma once

// libjpeg's error handling for the JPEG codec.

#include <array>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace graphics {

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the setjmp of the call in progress. The functions that set
// it hold no object with a destructor, so the jump skips none.
struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    std::array<char, JMSG_LENGTH_MAX> message;

    // The manager set up to fail by a jump, for a libjpeg object's err.
    jpeg_error_mgr* jumpingManager();
    static JpegErrors& of(j_common_ptr info);
};

}  // namespace graphics
