/*
 * Owns a uniquely named temporary folder for one benchmark and removes it, with its contents, on
 * destruction. Input files within it are made by callback only the first time each name is asked
 * for. The map of made names records which files exist, so repeated requests reuse them.
 */
#include "Workspace.h"

#include <cstdio>
#include <cstdlib>

#include "BenchSupport.h"
#include "graphics/Bitmap.h"
#include "synthetic/SyntheticPhoto.h"

namespace bench {

Workspace::Workspace(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in the string's own buffer, so `pattern` holds the real name
    // afterwards. Failure ends the process with the system's message.
    if (!mkdtemp(pattern.data())) {
        std::perror(pattern.c_str());
        std::exit(1);
    }
    directory_ = pattern;
}

Workspace::~Workspace()
{
    std::error_code ignored;
    // The error_code overload stops a removal failure from throwing out of the destructor.
    std::filesystem::remove_all(directory_, ignored);
}

std::filesystem::path Workspace::path(const std::string& name) const
{
    return directory_ / name;
}

const std::filesystem::path& Workspace::made(const std::string& name,
                                             const std::function<void(const std::filesystem::path&)>& make)
{
    // try_emplace inserts only for a new name, so `make` runs once per name. Later calls return
    // the stored path without calling their own `make`. The returned reference stays valid because
    // map nodes do not move.
    auto [it, added] = files_.try_emplace(name, path(name));
    if (added)
        make(it->second);
    return it->second;
}

const std::filesystem::path& Workspace::rawPhoto(int width, int height, int seed)
{
    // Example: 640x480 with seed 3 gives "photo-640x480-3.rgba", so each distinct size and seed
    // gets its own file.
    const std::string name =
        "photo-" + std::to_string(width) + "x" + std::to_string(height) + "-" + std::to_string(seed) + ".rgba";
    return made(name, [&](const std::filesystem::path& file) {
        writeRaw(file, *synthetic::photoLike(width, height, {.seed = seed}));
    });
}

}  // namespace bench
