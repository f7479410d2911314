#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Filter.h"
#include "content/HostablePackage.h"
#include "graphics/Image.h"

// A package of preset filters. Built anew by every factory call.
class FilterPackage : public HostablePackage {
public:
    // Keys "<title>_Filter_Pack_<i>"; filters have no images, so hosting changes nothing.
    static std::shared_ptr<FilterPackage> paidPackage(const std::string& title, const std::string& identifier,
                                                      const std::string& displayName,
                                                      const std::vector<std::string>& names,
                                                      const std::string& hexColor, bool isGPUImage, bool hosted,
                                                      int count);
    // Keys "<title>_<i>"; the identifier is the title.
    static std::shared_ptr<FilterPackage> freePackage(const std::string& title, const std::vector<std::string>& names,
                                                      const std::string& hexColor, bool isGPUImage, int count);

    static std::filesystem::path applicationDocumentsDirectory();

    const std::vector<std::shared_ptr<Filter>>& filters() const { return filters_; }
    // Filter packages carry no download-list artwork.
    std::shared_ptr<graphics::Image> purchaseImage() const { return nullptr; }
    int count() const { return int(filters_.size()); }

private:
    FilterPackage(const std::string& title, bool isPremium, const std::string& identifier,
                  std::vector<std::shared_ptr<Filter>> filters);
    // One filter per position where both a name and a key exist; a key list
    // shorter than the names is logged.
    static std::shared_ptr<FilterPackage> makeFilterPackage(const std::string& title,
                                                            const std::vector<std::string>& names,
                                                            const std::vector<std::string>& keyNames,
                                                            const std::string& hexColor, bool isGPUImage,
                                                            bool isPremium, const std::string& inAppPurchaseId);

    std::vector<std::shared_ptr<Filter>> filters_;
};
