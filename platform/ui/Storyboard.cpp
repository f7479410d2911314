#include "ui/Storyboard.h"

#include <mutex>

#include "base/Log.h"
#include "ui/NavigationController.h"

namespace ui {

namespace {

std::map<std::string, std::shared_ptr<Storyboard>>& registry()
{
    static std::map<std::string, std::shared_ptr<Storyboard>> storyboards;
    return storyboards;
}

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::shared_ptr<Storyboard> Storyboard::define(const std::string& name)
{
    auto storyboard = std::shared_ptr<Storyboard>(new Storyboard(name));
    std::lock_guard lock(registryMutex());
    registry()[name] = storyboard;
    return storyboard;
}

std::shared_ptr<Storyboard> Storyboard::storyboardWithName(const std::string& name)
{
    {
        std::lock_guard lock(registryMutex());
        if (const auto it = registry().find(name); it != registry().end())
            return it->second;
    }
    base::log("There is no storyboard named %@", name);
    return nullptr;
}

void Storyboard::addScene(const std::string& identifier, ControllerFactory make, SceneLoader load)
{
    scenes_[identifier] = {std::move(make), std::move(load)};
}

void Storyboard::addSegue(const std::string& sourceScene, const std::string& identifier, SegueKind kind,
                          const std::string& destinationScene)
{
    putSegue(sourceScene, {identifier, kind, destinationScene, {}});
}

void Storyboard::addEmbedSegue(const std::string& sourceScene, const std::string& identifier,
                               const std::string& destinationScene, ContainerLookup container)
{
    putSegue(sourceScene, {identifier, SegueKind::Embed, destinationScene, std::move(container)});
}

void Storyboard::putSegue(const std::string& sourceScene, Segue segue)
{
    auto& segues = segues_[sourceScene];
    std::erase_if(segues, [&](const Segue& existing) { return existing.identifier == segue.identifier; });
    segues.push_back(std::move(segue));
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController()
{
    if (initialScene_.empty()) {
        base::log("The storyboard %@ has no initial scene", name_);
        return nullptr;
    }
    return instantiateViewControllerWithIdentifier(initialScene_);
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(const std::string& identifier)
{
    const auto it = scenes_.find(identifier);
    auto controller = it != scenes_.end() && it->second.make ? it->second.make() : nullptr;
    if (!controller) {
        base::log("The storyboard %@ has no scene %@", name_, identifier);
        return nullptr;
    }
    controller->storyboard_ = shared_from_this();
    controller->sceneIdentifier_ = identifier;
    controller->sceneLoader_ = it->second.load;
    return controller;
}

const Storyboard::Segue* Storyboard::findSegue(const std::string& sourceScene, const std::string& identifier) const
{
    const auto it = segues_.find(sourceScene);
    if (it == segues_.end())
        return nullptr;
    for (const Segue& segue : it->second) {
        if (segue.identifier == identifier)
            return &segue;
    }
    return nullptr;
}

void Storyboard::performSegue(ViewController& source, const std::string& identifier,
                              const std::shared_ptr<Responder>& sender)
{
    const Segue* found = findSegue(source.sceneIdentifier(), identifier);
    if (!found || found->kind == SegueKind::Embed) {
        base::log("The scene %@ has no segue %@", source.sceneIdentifier(), identifier);
        return;
    }
    const Segue segue = *found;
    const auto destination = instantiateViewControllerWithIdentifier(segue.destination);
    if (!destination)
        return;
    StoryboardSegue run(segue.identifier, segue.kind, source.sharedController(), destination);
    source.prepareForSegue(run, sender);
    if (segue.kind == SegueKind::Modal) {
        source.presentViewController(destination, true);
        return;
    }
    if (const auto navigation = source.navigationController())
        navigation->pushViewController(destination, true);
    else
        base::log("The push segue %@ needs a navigation controller; nothing shown", identifier);
}

void Storyboard::performEmbedSegues(ViewController& source)
{
    const auto it = segues_.find(source.sceneIdentifier());
    if (it == segues_.end())
        return;
    const auto segues = it->second;
    for (const Segue& segue : segues) {
        if (segue.kind != SegueKind::Embed)
            continue;
        const auto container = segue.container ? segue.container(source) : nullptr;
        const auto destination = container ? instantiateViewControllerWithIdentifier(segue.destination) : nullptr;
        if (!destination) {
            base::log("The embed segue %@ of %@ has no container or destination", segue.identifier,
                      source.sceneIdentifier());
            continue;
        }
        StoryboardSegue run(segue.identifier, segue.kind, source.sharedController(), destination);
        source.prepareForSegue(run, nullptr);
        source.embedChildViewController(destination, container);
    }
}

}  // namespace ui
