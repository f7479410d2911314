#include "collage/KXCollageManager.h"

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

KXCollageManager::KXCollageManager()
{
    loadCollages();
}

KXCollageManager& KXCollageManager::sharedInstance()
{
    static KXCollageManager instance;
    return instance;
}

void KXCollageManager::loadCollages()
{
    const auto path = foundation::Bundle::main().pathForResource("CollageList", "plist");
    const auto list = path ? foundation::readPropertyListFile(*path) : std::nullopt;
    setCollages(list ? collagesFromList(*list) : Collages());
}

KXCollageManager::Collages KXCollageManager::collagesFromList(const base::Value& list)
{
    Collages collages;
    if (const auto* entries = list.array()) {
        for (const auto& entry : *entries) {
            if (auto collage = KXCollage::collageWithCollageDict(entry))
                collages.push_back(std::move(collage));
        }
    }
    return collages;
}

KXCollageManager::Collages KXCollageManager::collages() const
{
    std::lock_guard lock(mutex_);
    return collages_;
}

void KXCollageManager::setCollages(Collages collages)
{
    std::lock_guard lock(mutex_);
    collages_ = std::move(collages);
}

std::shared_ptr<KXCollage> KXCollageManager::currentCollage() const
{
    std::lock_guard lock(mutex_);
    return currentCollage_;
}

void KXCollageManager::setCurrentCollage(std::shared_ptr<KXCollage> collage)
{
    std::lock_guard lock(mutex_);
    currentCollage_ = std::move(collage);
}
