#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HttpTestServer.h"

// The package server and the Documents folder of a download test: a test server
// named as the "PackageHost", an emptied Documents folder, no downloaded flags.
class DownloadFixture {
public:
    DownloadFixture();
    ~DownloadFixture();

    // Serves the built archive of that name at "/kxpackages/<name>.zip".
    void serveBuiltArchive(const std::string& name);
    static std::vector<std::uint8_t> builtArchive(const std::string& name);
    // Every file under the data folder (which holds Documents), by relative name.
    std::map<std::string, std::uintmax_t> dataFiles() const;
    std::filesystem::path documents() const;

    testsupport::HttpTestServer server;
};
