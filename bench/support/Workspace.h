#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace bench {

// A fresh temporary folder for a benchmark's inputs and outputs, removed with it.
// Inputs are made once, on first use.
class Workspace {
public:
    // The folder is <temp>/<prefix>-XXXXXX.
    explicit Workspace(const std::string& prefix);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::filesystem::path path(const std::string& name) const;

    // The file `name`, written by `make` the first time it is asked for.
    const std::filesystem::path& made(const std::string& name,
                                      const std::function<void(const std::filesystem::path&)>& make);

    // synthetic::photoLike(width, height, {.seed = seed}) as a raw RGBA file.
    const std::filesystem::path& rawPhoto(int width, int height, int seed = 0);

private:
    std::filesystem::path directory_;
    std::map<std::string, std::filesystem::path> files_;
};

}  // namespace bench
