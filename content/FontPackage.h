#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/ContentPackage.h"
#include "content/Font.h"

// A package of text fonts. Font packages have no downloaded flag: every one is listed and used.
class FontPackage : public ContentPackage {
public:
    // A hosted package without fonts, titled by the display name.
    static std::shared_ptr<FontPackage> paidPackage(const std::string& title, const std::string& identifier,
                                                    const std::string& displayName, bool hosted);
    static std::shared_ptr<FontPackage> paidPackage(const std::string& title, const std::string& identifier,
                                                    bool hosted);
    // The built-in package of the program's 36 fonts.
    static std::shared_ptr<FontPackage> freePackage(const std::string& title);

    const std::vector<std::shared_ptr<Font>>& fonts() const { return fonts_; }
    int count() const { return int(fonts_.size()); }

private:
    FontPackage(const std::string& title, bool isPremium, const std::string& identifier,
                std::vector<std::shared_ptr<Font>> fonts);
    static std::shared_ptr<FontPackage> makeFontPackage(const std::string& title,
                                                        const std::vector<std::string>& fontNames, bool isPremium,
                                                        const std::string& inAppPurchaseId);

    std::vector<std::shared_ptr<Font>> fonts_;
};
