#include <cstdio>

#include <jpeglib.h>

int jpeg() { return jpeg_std_error(nullptr) != nullptr; }
