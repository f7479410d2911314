#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "content/AssetDownloaderDelegate.h"

namespace net {
class HttpConnection;
struct HttpResponse;
struct Error;
}  // namespace net

// Fetches one package archive from the package server ("PackageHost" in the
// configuration, at "/kxpackages/<name>.zip"), streams it into the Documents
// folder as it arrives, keeps it there as "tempFile.zip" and unpacks it there.
// Progress goes out as "showDownloadHUDProgress" with the fraction received. A
// download ends within its deadline and fails past the largest size a package
// may have. Unpacking runs on a global queue; the delegate hears on the main
// thread. One download at a time; main thread only.
class AssetDownloader : public std::enable_shared_from_this<AssetDownloader> {
public:
    // Why the last download failed.
    enum class Failure {
        None,
        Connection,  // no answer, a broken or slow transfer, or an error from the server
        Damaged,     // the unpacking refused the archive as damaged or unsafe
        TooLarge,    // the archive, or what it claims to unpack to, is beyond the limits
        NoSpace,     // the disk is full
        ReadOnly,    // the Documents folder may not be written to
        Storage,     // the archive or its files could not be written for another reason
    };
    // What the user is told of it.
    static const char* messageFor(Failure failure);

    static std::shared_ptr<AssetDownloader> create();
    ~AssetDownloader();

    std::weak_ptr<AssetDownloaderDelegate> delegate;

    // An empty name does nothing. Returns at once; refused while a download runs.
    // A package unpacked whole is recorded as downloaded under `downloadedFlag`.
    void downloadFileWithName(const std::string& name, const std::string& downloadedFlag = {});
    bool isDownloading() const { return connection_ != nullptr || unpacking_; }
    // The archive's bytes received so far, all of them written to the side file.
    std::int64_t receivedLength() const { return receivedLength_; }
    Failure failure() const { return failure_; }

    // No byte for this long fails the download.
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }
    // A download not done this long after its start fails.
    void setDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
    // An archive above this many bytes fails the download.
    void setMaximumSize(std::int64_t bytes) { maximumSize_ = bytes; }

    static constexpr const char* kArchiveFileName = "tempFile.zip";
    // Where the archive arrives; it replaces "tempFile.zip" only when whole.
    static constexpr const char* kPartialArchiveFileName = "tempFile.zip.part";
    // Time enough for the largest package on a slow line.
    static constexpr std::chrono::minutes kDeadline{15};

private:
    AssetDownloader();
    void didReceiveResponse(const net::HttpResponse& response);
    void didReceiveData(const std::vector<std::uint8_t>& chunk);
    void didFail(const net::Error& error);
    void didFinishLoading();
    void postProgress() const;
    std::error_code startArchiveFile();
    std::error_code closeArchiveFile();
    void discardArchiveFile();
    void endTransfer();
    void stop(Failure failure);
    void unpackOffTheMainThread();
    void report(bool finished);

    std::shared_ptr<net::HttpConnection> connection_;
    std::FILE* archiveFile_ = nullptr;
    std::string downloadedFlag_;
    std::int64_t receivedLength_ = 0;
    double expectedLength_ = -1;
    bool unpacking_ = false;
    Failure failure_ = Failure::None;
    std::chrono::milliseconds idleTimeout_ = std::chrono::seconds(60);
    std::chrono::milliseconds deadline_ = kDeadline;
    std::int64_t maximumSize_;
};
