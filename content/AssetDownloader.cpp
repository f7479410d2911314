#include "content/AssetDownloader.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>

#include "archive/ZipExtractor.h"
#include "base/Log.h"
#include "content/ContentNotifications.h"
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

// Written beside the target and renamed over it, so a failed write leaves the
// previous archive as it was.
bool writeAtomically(const fs::path& target, const std::vector<std::uint8_t>& bytes)
{
    const fs::path partial = fs::path(target).concat(".part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        std::error_code error;
        if (out && (fs::rename(partial, target, error), !error))
            return true;
    }
    std::error_code ignored;
    fs::remove(partial, ignored);
    return false;
}

// Runs off the main thread: true when every file of the archive is in place.
bool storeAndUnpack(const std::vector<std::uint8_t>& bytes)
{
    const fs::path documents = foundation::paths::documentsDirectory();
    const fs::path archiveFile = documents / AssetDownloader::kArchiveFileName;
    if (!writeAtomically(archiveFile, bytes)) {
        base::log("Could not write %@", archiveFile.string());
        return false;
    }
    const auto placed = archive::ZipExtractor::extract(archiveFile, documents);
    if (placed)
        return true;
    base::log("Unzip error");
    base::log("%@", placed.error().message);
    // A refused archive is not kept for anything to read later.
    std::error_code ignored;
    fs::remove(archiveFile, ignored);
    return false;
}

}  // namespace

std::shared_ptr<AssetDownloader> AssetDownloader::create()
{
    return std::shared_ptr<AssetDownloader>(new AssetDownloader());
}

AssetDownloader::~AssetDownloader()
{
    if (connection_) {
        connection_->cancel();
        setNetworkActivity(false);
    }
}

void AssetDownloader::downloadFileWithName(const std::string& name)
{
    if (name.empty())
        return;
    if (isDownloading()) {
        base::log("A download runs already; %@ is not started", name);
        return;
    }
    receivedData_.clear();
    expectedLength_ = -1;
    statusCode_ = 0;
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
    connection_ = net::HttpConnection::start(url,
                                             {call(&AssetDownloader::didReceiveResponse),
                                              call(&AssetDownloader::didReceiveData), call(&AssetDownloader::didFail),
                                              call(&AssetDownloader::didFinishLoading)},
                                             {.idleTimeout = idleTimeout_});
}

void AssetDownloader::didReceiveResponse(const net::HttpResponse& response)
{
    receivedData_.clear();
    expectedLength_ = double(response.expectedContentLength);
    statusCode_ = response.statusCode;
}

void AssetDownloader::didReceiveData(const std::vector<std::uint8_t>& chunk)
{
    receivedData_.insert(receivedData_.end(), chunk.begin(), chunk.end());
    postProgress();
}

// Nothing is known of the whole while its length is unknown.
void AssetDownloader::postProgress() const
{
    const double fraction =
        expectedLength_ > 0 ? std::clamp(double(receivedData_.size()) / expectedLength_, 0.0, 1.0) : 0.0;
    foundation::NotificationCenter::defaultCenter().post(content::kShowDownloadHUDProgressNotification,
                                                         std::make_shared<double>(fraction));
}

void AssetDownloader::didFail(const net::Error& error)
{
    base::log("%@", error.message);
    connection_.reset();
    setNetworkActivity(false);
    report(false);
}

void AssetDownloader::didFinishLoading()
{
    connection_.reset();
    base::log("Succeeded! Received %d bytes of data", receivedData_.size());
    setNetworkActivity(false);
    if (statusCode_ < 200 || statusCode_ >= 300) {
        base::log("The package server answered %d", statusCode_);
        report(false);
        return;
    }
    unpackOffTheMainThread();
}

void AssetDownloader::unpackOffTheMainThread()
{
    unpacking_ = true;
    std::weak_ptr<AssetDownloader> weak = weak_from_this();
    dispatch::async(dispatch::globalQueue(dispatch::Priority::Default), [weak, bytes = receivedData_] {
        const bool finished = storeAndUnpack(bytes);
        dispatch::async(dispatch::mainQueue(), [weak, finished] {
            if (const auto self = weak.lock()) {
                self->unpacking_ = false;
                self->report(finished);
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
