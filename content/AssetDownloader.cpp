#include "content/AssetDownloader.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <system_error>

#include "archive/ZipExtractor.h"
#include "base/Log.h"
#include "content/ContentNotifications.h"
#include "content/PackageInstaller.h"
#include "dispatch/Dispatch.h"
#include "foundation/Configuration.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "net/HttpConnection.h"
#include "ui/Application.h"

namespace fs = std::filesystem;

namespace {

// The server's origin; a bare host means plain HTTP. Says once when there is none.
std::optional<std::string> packageHost()
{
    auto host = foundation::Configuration::shared().value("PackageHost");
    if (!host) {
        static std::once_flag told;
        std::call_once(told, [] { base::log("No PackageHost is configured: packages cannot be downloaded"); });
        return std::nullopt;
    }
    if (host->find("://") == std::string::npos)
        host = "http://" + *host;
    while (host->ends_with('/'))
        host->pop_back();
    return host;
}

void setNetworkActivity(bool visible)
{
    ui::Application::shared().setNetworkActivityIndicatorVisible(visible);
}

fs::path archivePath()
{
    return foundation::paths::documentsDirectory() / AssetDownloader::kArchiveFileName;
}

// A failed download leaves the previous archive as it was.
fs::path partialArchivePath()
{
    return foundation::paths::documentsDirectory() / AssetDownloader::kPartialArchiveFileName;
}

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

AssetDownloader::Failure failureOfTransfer(const net::Error& error)
{
    return error.code == net::ErrorCode::TooLarge ? AssetDownloader::Failure::TooLarge
                                                  : AssetDownloader::Failure::Connection;
}

AssetDownloader::Failure failureOfRefusal(archive::ErrorCode code)
{
    using Failure = AssetDownloader::Failure;
    switch (code) {
    case archive::ErrorCode::TooManyEntries:
    case archive::ErrorCode::EntryTooLarge:
    case archive::ErrorCode::TooLarge:
        return Failure::TooLarge;
    case archive::ErrorCode::NoSpace:
        return Failure::NoSpace;
    case archive::ErrorCode::ReadOnly:
        return Failure::ReadOnly;
    case archive::ErrorCode::FileMissing:
    case archive::ErrorCode::WriteFailed:
        return Failure::Storage;
    default:
        return Failure::Damaged;
    }
}

AssetDownloader::Failure failureOfWriting(const std::error_code& error)
{
    return failureOfRefusal(archive::codeOfWriteError(error));
}

// Runs off the main thread.
AssetDownloader::Failure placeAndUnpack(const std::string& downloadedFlag)
{
    std::error_code renaming;
    fs::rename(partialArchivePath(), archivePath(), renaming);
    std::error_code ignored;
    if (renaming) {
        base::log("Could not write %@: %@", archivePath().string(), renaming.message());
        fs::remove(partialArchivePath(), ignored);
        return failureOfWriting(renaming);
    }
    const auto placed =
        PackageInstaller::install(archivePath(), foundation::paths::documentsDirectory(), downloadedFlag);
    if (placed)
        return AssetDownloader::Failure::None;
    base::log("Unzip error");
    base::log("%@", placed.error().message);
    // A refused archive is not kept for anything to read later.
    fs::remove(archivePath(), ignored);
    return failureOfRefusal(placed.error().code);
}

}  // namespace

const char* AssetDownloader::messageFor(Failure failure)
{
    switch (failure) {
    case Failure::Damaged:
        return "The package is damaged and was not installed";
    case Failure::TooLarge:
        return "The package is too large and was not installed";
    case Failure::NoSpace:
        return "The package could not be saved. Please check the free space on this device";
    case Failure::ReadOnly:
        return "The package could not be saved: its folder cannot be written to";
    case Failure::Storage:
        return "The package could not be saved";
    default:
        return "Please check your connection";
    }
}

std::shared_ptr<AssetDownloader> AssetDownloader::create()
{
    return std::shared_ptr<AssetDownloader>(new AssetDownloader());
}

AssetDownloader::AssetDownloader() : maximumSize_(std::int64_t(archive::kMaximumTotalSize))
{
}

// A transfer still running stops, its part of the archive goes, and the delegate hears nothing.
AssetDownloader::~AssetDownloader()
{
    if (connection_)
        endTransfer();
}

void AssetDownloader::downloadFileWithName(const std::string& name, const std::string& downloadedFlag)
{
    if (name.empty())
        return;
    if (isDownloading()) {
        base::log("A download runs already; %@ is not started", name);
        return;
    }
    downloadedFlag_ = downloadedFlag;
    receivedLength_ = 0;
    expectedLength_ = -1;
    failure_ = Failure::None;
    const auto host = packageHost();
    const std::string url = host.value_or("") + "/kxpackages/" + name + ".zip";
    std::weak_ptr<AssetDownloader> weak = weak_from_this();
    const auto call = [weak](auto method) {
        return [weak, method](const auto&... arguments) {
            if (const auto self = weak.lock())
                ((*self).*method)(arguments...);
        };
    };
    setNetworkActivity(true);
    connection_ = net::HttpConnection::start(
        url,
        {call(&AssetDownloader::didReceiveResponse), call(&AssetDownloader::didReceiveData),
         call(&AssetDownloader::didFail), call(&AssetDownloader::didFinishLoading)},
        {.idleTimeout = idleTimeout_, .deadline = deadline_, .maximumBodySize = maximumSize_});
}

// A redirect answers again and starts the body anew.
void AssetDownloader::didReceiveResponse(const net::HttpResponse& response)
{
    if (!response.isSuccess()) {
        base::log("The package server answered %d", response.statusCode);
        stop(Failure::Connection);
        return;
    }
    receivedLength_ = 0;
    expectedLength_ = double(response.expectedContentLength);
    if (const std::error_code error = startArchiveFile())
        stop(failureOfWriting(error));
}

void AssetDownloader::didReceiveData(const std::vector<std::uint8_t>& chunk)
{
    if (!archiveFile_)
        return;
    if (std::fwrite(chunk.data(), 1, chunk.size(), archiveFile_) != chunk.size()) {
        const std::error_code error = lastError();
        base::log("Could not write %@: %@", partialArchivePath().string(), error.message());
        stop(failureOfWriting(error));
        return;
    }
    receivedLength_ += std::int64_t(chunk.size());
    postProgress();
}

// Nothing is known of the whole while its length is unknown.
void AssetDownloader::postProgress() const
{
    const double fraction =
        expectedLength_ > 0 ? std::clamp(double(receivedLength_) / expectedLength_, 0.0, 1.0) : 0.0;
    foundation::NotificationCenter::defaultCenter().post(content::kShowDownloadHUDProgressNotification,
                                                         std::make_shared<double>(fraction));
}

void AssetDownloader::didFail(const net::Error& error)
{
    base::log("%@", error.message);
    stop(failureOfTransfer(error));
}

void AssetDownloader::didFinishLoading()
{
    connection_.reset();
    setNetworkActivity(false);
    if (const std::error_code error = closeArchiveFile()) {
        stop(failureOfWriting(error));
        return;
    }
    base::log("Succeeded! Received %d bytes of data", receivedLength_);
    unpackOffTheMainThread();
}

std::error_code AssetDownloader::startArchiveFile()
{
    if (archiveFile_)
        std::fclose(archiveFile_);
    archiveFile_ = std::fopen(partialArchivePath().c_str(), "wb");
    if (!archiveFile_) {
        const std::error_code error = lastError();
        base::log("Could not write %@: %@", partialArchivePath().string(), error.message());
        return error;
    }
    // The chunks are large; each goes to the file as it comes.
    std::setvbuf(archiveFile_, nullptr, _IONBF, 0);
    return {};
}

// Without an open file no byte of the archive was kept.
std::error_code AssetDownloader::closeArchiveFile()
{
    if (!archiveFile_)
        return std::make_error_code(std::errc::io_error);
    std::error_code error;
    if (std::fflush(archiveFile_) != 0)
        error = lastError();
    if (std::fclose(archiveFile_) != 0 && !error)
        error = lastError();
    archiveFile_ = nullptr;
    if (error)
        base::log("Could not write %@: %@", partialArchivePath().string(), error.message());
    return error;
}

void AssetDownloader::discardArchiveFile()
{
    if (archiveFile_) {
        std::fclose(archiveFile_);
        archiveFile_ = nullptr;
    }
    std::error_code ignored;
    fs::remove(partialArchivePath(), ignored);
}

void AssetDownloader::endTransfer()
{
    if (connection_) {
        connection_->cancel();
        connection_.reset();
    }
    discardArchiveFile();
    setNetworkActivity(false);
}

// Ends the download as failed, once, whatever was under way.
void AssetDownloader::stop(Failure failure)
{
    endTransfer();
    failure_ = failure;
    report(false);
}

void AssetDownloader::unpackOffTheMainThread()
{
    unpacking_ = true;
    std::weak_ptr<AssetDownloader> weak = weak_from_this();
    dispatch::async(dispatch::globalQueue(dispatch::Priority::Default), [weak, downloadedFlag = downloadedFlag_] {
        const Failure failure = placeAndUnpack(downloadedFlag);
        dispatch::async(dispatch::mainQueue(), [weak, failure] {
            if (const auto self = weak.lock()) {
                self->unpacking_ = false;
                self->failure_ = failure;
                self->report(failure == Failure::None);
            }
        });
    });
}

void AssetDownloader::report(bool finished)
{
    const auto listener = delegate.lock();
    if (!listener)
        return;
    if (finished)
        listener->downloaderFinishedDownloading(*this);
    else
        listener->downloaderFailedDownloading(*this);
}
