#include "content/ContentPackage.h"

ContentPackage::ContentPackage(std::string title, bool isPremium, std::string inAppPurchaseID)
    : title_(std::move(title)), isPremium_(isPremium), inAppPurchaseID_(std::move(inAppPurchaseID))
{
}
