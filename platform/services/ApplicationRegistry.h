#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "services/Service.h"

namespace services {

struct ApplicationInfo {
    std::string identifier;  // the desktop entry's id, e.g. "org.example.Viewer.desktop"
    std::string name;        // as the desktop shows it
};

// The desktop's own registry of programs (the XDG desktop entries and
// mimeapps lists): which programs open a type of file, and handing a file to
// one of them. Each hand-off is recorded with its annotation.
class ApplicationRegistry : public Service {
public:
    static ApplicationRegistry& shared();

    // The default program first; none when nothing opens the type.
    std::vector<ApplicationInfo> applicationsForMimeType(const std::string& mimeType) const;
    // Starts the program with the file; false (and a log line) when it cannot be started.
    bool openFile(const std::string& applicationIdentifier, const std::filesystem::path& file,
                  const std::map<std::string, std::string>& annotation);

private:
    ApplicationRegistry();
};

}  // namespace services
