#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "collage/KXCollage.h"

// The shared holder of the collage layouts, read once from the bundle's
// "CollageList", and of the layout now on the canvas. Safe to read from any queue.
class KXCollageManager {
public:
    using Collages = std::vector<std::shared_ptr<KXCollage>>;

    static KXCollageManager& sharedInstance();

    // Reads "CollageList" and keeps the accepted layouts in list order; a missing
    // or unreadable list gives none.
    void loadCollages();

    Collages collages() const;
    void setCollages(Collages collages);
    // None for the single photo.
    std::shared_ptr<KXCollage> currentCollage() const;
    void setCurrentCollage(std::shared_ptr<KXCollage> collage);

    // The accepted layouts of a list, in order.
    static Collages collagesFromList(const base::Value& list);

private:
    KXCollageManager();
    KXCollageManager(const KXCollageManager&) = delete;
    KXCollageManager& operator=(const KXCollageManager&) = delete;

    mutable std::mutex mutex_;
    Collages collages_;
    std::shared_ptr<KXCollage> currentCollage_;
};
