// Writes the preset filters' curves files and lookup images into a folder:
//   filterlooks <bundle folder>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Looks.h"

namespace {

bool writeCurves(const std::filesystem::path& folder, const filterlooks::CurvesLook& look)
{
    const auto bytes = filterlooks::encodeCurvesFile(look);
    const auto path = folder / (look.name + ".acv");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

bool writeLookup(const std::filesystem::path& folder, const filterlooks::LookupLook& look)
{
    const auto path = folder / look.fileName;
    return filterlooks::makeLookupImage(look.map).save(QString::fromStdString(path.string()), "PNG");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <bundle folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool written = !error;
    for (const auto& look : filterlooks::curvesLooks())
        written = writeCurves(folder, look) && written;
    for (const auto& look : filterlooks::lookupLooks())
        written = writeLookup(folder, look) && written;
    if (!written) {
        std::fprintf(stderr, "filterlooks: could not write every file into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
