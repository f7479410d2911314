#pragma once

#include <atomic>
#include <string>

// What every package of the five catalogues has: hosted or built-in, its
// identifier, its downloaded flag and the title shown for it.
class ContentPackage {
public:
    virtual ~ContentPackage() = default;
    ContentPackage(const ContentPackage&) = delete;
    ContentPackage& operator=(const ContentPackage&) = delete;

    // YES for a hosted package.
    bool isPremium() const { return isPremium_; }
    // The package identifier: the key of the downloaded flag and the stem of the
    // archive name. Empty when the package has none.
    const std::string& inAppPurchaseID() const { return inAppPurchaseID_; }
    // The downloaded flag; may be read from any queue.
    bool isPurchased() const { return isPurchased_.load(); }
    // The display name.
    const std::string& title() const { return title_; }

protected:
    ContentPackage(std::string title, bool isPremium, std::string inAppPurchaseID);
    void markPurchased() { isPurchased_.store(true); }

private:
    std::string title_;
    bool isPremium_ = false;
    std::string inAppPurchaseID_;
    std::atomic<bool> isPurchased_{false};
};
