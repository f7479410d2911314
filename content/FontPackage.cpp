#include "content/FontPackage.h"

namespace {

// The names the font map registers, spelled exactly ("always  forever" has two spaces).
const std::vector<std::string>& builtInFontNames()
{
    static const std::vector<std::string> names = {
        "League Gothic", "47",           "ACMountain",   "Caviar Dreams",  "CuteLove",        "always  forever",
        "BAMQ",          "BARON NEUE",   "Bevan",        "BlackJack",      "Boogaloo",        "Boycott",
        "Capture it",    "Distant Galaxy", "Grand Hotel", "Impact Label",  "Jenna Sue",       "Journal",
        "Kabel",         "Komika Axis",  "Lobster 1.3",  "Magna",          "Market Deco",     "Mathilde",
        "orange juice",  "Overlock",     "Pacifico",     "Pusab",          "Rock Salt",       "Sabado",
        "Sequi",         "Sprinklescolors", "the dead saloon", "Track",    "Top Secret",      "Veggieburger",
    };
    return names;
}

}  // namespace

FontPackage::FontPackage(const std::string& title, bool isPremium, const std::string& identifier,
                         std::vector<std::shared_ptr<Font>> fonts)
    : ContentPackage(title, isPremium, identifier), fonts_(std::move(fonts))
{
}

std::shared_ptr<FontPackage> FontPackage::paidPackage(const std::string& /*title*/, const std::string& identifier,
                                                      const std::string& displayName, bool /*hosted*/)
{
    return makeFontPackage(displayName, {}, true, identifier);
}

std::shared_ptr<FontPackage> FontPackage::paidPackage(const std::string& title, const std::string& identifier,
                                                      bool hosted)
{
    return paidPackage(title, identifier, title, hosted);
}

std::shared_ptr<FontPackage> FontPackage::freePackage(const std::string& title)
{
    return makeFontPackage(title, builtInFontNames(), false, {});
}

std::shared_ptr<FontPackage> FontPackage::makeFontPackage(const std::string& title,
                                                          const std::vector<std::string>& fontNames, bool isPremium,
                                                          const std::string& inAppPurchaseId)
{
    std::vector<std::shared_ptr<Font>> fonts;
    for (const auto& name : fontNames)
        fonts.push_back(std::make_shared<Font>(name, isPremium));
    return std::shared_ptr<FontPackage>(new FontPackage(title, isPremium, inAppPurchaseId, std::move(fonts)));
}
