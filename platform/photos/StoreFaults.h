#pragma once

namespace photos {

// Where a store's work can be made to fail. Tests provide their own; the
// store's default injects nothing.
class StoreFaults {
public:
    virtual ~StoreFaults() = default;

    virtual bool refusesWrites() const { return false; }
    virtual bool failsCloudDownloads() const { return false; }
    // Reached when a new file is in place and the index does not know it yet.
    virtual void afterFileBeforeIndex() const {}
    // Reached when a scan has entered the newest new files, before it reads the rest.
    virtual void afterNewestEntered() const {}
};

}  // namespace photos
