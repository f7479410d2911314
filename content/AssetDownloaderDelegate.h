#pragma once

class AssetDownloader;

// Told, on the main thread, exactly once per download, how it ended.
class AssetDownloaderDelegate {
public:
    virtual ~AssetDownloaderDelegate() = default;
    // The archive was fetched and every one of its files is in place.
    virtual void downloaderFinishedDownloading(AssetDownloader& downloader) = 0;
    // The transfer or the unpacking failed; no file of the archive is in place.
    virtual void downloaderFailedDownloading(AssetDownloader& downloader) = 0;
};
