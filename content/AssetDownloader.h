#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/AssetDownloaderDelegate.h"

namespace net {
class HttpConnection;
struct HttpResponse;
struct Error;
}  // namespace net

// Fetches one package archive from the package server ("PackageHost" in the
// configuration, at "/kxpackages/<name>.zip"), keeps it in the Documents folder
// as "tempFile.zip" and unpacks it there. Progress goes out as
// "showDownloadHUDProgress" with the fraction received. Writing and unpacking run
// on a global queue; the delegate hears on the main thread. One download at a
// time; main thread only.
class AssetDownloader : public std::enable_shared_from_this<AssetDownloader> {
public:
    static std::shared_ptr<AssetDownloader> create();
    ~AssetDownloader();

    std::weak_ptr<AssetDownloaderDelegate> delegate;

    // An empty name does nothing. Returns at once; refused while a download runs.
    void downloadFileWithName(const std::string& name);
    bool isDownloading() const { return connection_ != nullptr || unpacking_; }
    // The archive's bytes received so far.
    const std::vector<std::uint8_t>& receivedData() const { return receivedData_; }

    // No byte for this long fails the download.
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

    static constexpr const char* kArchiveFileName = "tempFile.zip";

private:
    AssetDownloader() = default;
    void didReceiveResponse(const net::HttpResponse& response);
    void didReceiveData(const std::vector<std::uint8_t>& chunk);
    void didFail(const net::Error& error);
    void didFinishLoading();
    void postProgress() const;
    void unpackOffTheMainThread();
    void report(bool finished);

    std::shared_ptr<net::HttpConnection> connection_;
    std::vector<std::uint8_t> receivedData_;
    double expectedLength_ = -1;
    int statusCode_ = 0;
    bool unpacking_ = false;
    std::chrono::milliseconds idleTimeout_ = std::chrono::seconds(60);
};
