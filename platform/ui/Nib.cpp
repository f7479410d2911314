#include "ui/Nib.h"

#include <map>
#include <mutex>

#include "base/Log.h"

namespace ui {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Nib>> nibs;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

}  // namespace

void Nib::registerNib(const std::string& name, Factory factory)
{
    auto nib = std::shared_ptr<Nib>(new Nib(name, std::move(factory)));
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.nibs[name] = std::move(nib);
}

std::shared_ptr<Nib> Nib::nibWithName(const std::string& name)
{
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (const auto it = r.nibs.find(name); it != r.nibs.end())
            return it->second;
    }
    base::log("There is no cell template named %@", name);
    return nullptr;
}

std::shared_ptr<View> Nib::instantiate() const
{
    auto view = factory_ ? factory_() : nullptr;
    if (view)
        view->awakeFromNib();
    return view;
}

}  // namespace ui
