// Writes the desktop entry: the entry given, followed by the MIME types of the
// picture types Kadrix reads.
#include <cstdio>
#include <fstream>

#include "graphics/PictureTypes.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <entry without MIME types> <entry>\n", argv[0]);
        return 2;
    }
    std::ifstream base(argv[1], std::ios::binary);
    std::ofstream entry(argv[2], std::ios::binary | std::ios::trunc);
    entry << base.rdbuf() << "MimeType=" << graphics::desktopMimeTypes() << '\n';
    if (!base || !entry.flush()) {
        std::fprintf(stderr, "%s: could not write %s from %s\n", argv[0], argv[2], argv[1]);
        return 1;
    }
    return 0;
}
