#pragma once

#include <string>

#include "content/ContentPackage.h"

// A package whose availability follows the downloaded flag kept in the user
// defaults under its identifier (stickers, backgrounds, overlays, filters).
class HostablePackage : public ContentPackage {
public:
    // Records that the package's archive has been fetched and unpacked: YES under
    // the identifier in the user defaults, written at once, and the flag set here.
    // Refused with a log line for a package without identifier. False when refused
    // or when the defaults could not be written (the flag then holds for this run only).
    bool setPackagePurchases();
    // The same in the user defaults alone, for the package of that identifier; from any thread.
    static bool recordDownload(const std::string& identifier);

protected:
    using ContentPackage::ContentPackage;
    // Applies the stored flag to a freshly built package.
    void unlockIfPurchased();
};
