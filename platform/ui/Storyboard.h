#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

enum class SegueKind { Push, Modal, Embed };

// One run of a segue: the controllers it joins.
class StoryboardSegue {
public:
    StoryboardSegue(std::string identifier, SegueKind kind, std::shared_ptr<ViewController> source,
                    std::shared_ptr<ViewController> destination)
        : identifier_(std::move(identifier)), kind_(kind), source_(std::move(source)), destination_(std::move(destination))
    {
    }

    const std::string& identifier() const { return identifier_; }
    SegueKind kind() const { return kind_; }
    const std::shared_ptr<ViewController>& sourceViewController() const { return source_; }
    const std::shared_ptr<ViewController>& destinationViewController() const { return destination_; }

private:
    std::string identifier_;
    SegueKind kind_;
    std::shared_ptr<ViewController> source_;
    std::shared_ptr<ViewController> destination_;
};

// The stand-in of the phone's storyboards: the program describes each one in
// code (its scenes by identifier, the initial scene, the segues between scenes)
// and finds it again by name. A scene makes its controller and, when the
// controller's view is first needed, builds that view and connects the
// controller's outlets to it; embed segues then fill their container views.
class Storyboard : public std::enable_shared_from_this<Storyboard> {
public:
    using ControllerFactory = std::function<std::shared_ptr<ViewController>()>;
    using SceneLoader = std::function<std::shared_ptr<View>(ViewController&)>;
    // The view of the source's scene that an embedded controller fills.
    using ContainerLookup = std::function<std::shared_ptr<View>(ViewController& source)>;

    // A new, empty storyboard under the name (replacing one of that name).
    static std::shared_ptr<Storyboard> define(const std::string& name);
    // None, with a log line, for a name that was never defined.
    static std::shared_ptr<Storyboard> storyboardWithName(const std::string& name);

    const std::string& name() const { return name_; }

    void addScene(const std::string& identifier, ControllerFactory make, SceneLoader load = {});
    template <class T>
    void addScene(const std::string& identifier, std::function<std::shared_ptr<T>()> make,
                  std::function<std::shared_ptr<View>(T&)> load)
    {
        SceneLoader loader;
        if (load)
            loader = [load = std::move(load)](ViewController& controller) { return load(static_cast<T&>(controller)); };
        addScene(identifier, ControllerFactory(std::move(make)), std::move(loader));
    }
    void setInitialScene(const std::string& identifier) { initialScene_ = identifier; }
    // A push or modal segue from a scene; it replaces the scene's segue of that identifier.
    void addSegue(const std::string& sourceScene, const std::string& identifier, SegueKind kind,
                  const std::string& destinationScene);
    void addEmbedSegue(const std::string& sourceScene, const std::string& identifier,
                       const std::string& destinationScene, ContainerLookup container);

    // None, with a log line, when there is no such scene.
    std::shared_ptr<ViewController> instantiateInitialViewController();
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);

private:
    friend class ViewController;

    struct Scene {
        ControllerFactory make;
        SceneLoader load;
    };
    struct Segue {
        std::string identifier;
        SegueKind kind;
        std::string destination;
        ContainerLookup container;
    };

    explicit Storyboard(std::string name) : name_(std::move(name)) {}
    const Segue* findSegue(const std::string& sourceScene, const std::string& identifier) const;
    void putSegue(const std::string& sourceScene, Segue segue);
    void performSegue(ViewController& source, const std::string& identifier, const std::shared_ptr<Responder>& sender);
    void performEmbedSegues(ViewController& source);

    std::string name_;
    std::map<std::string, Scene> scenes_;
    std::string initialScene_;
    std::map<std::string, std::vector<Segue>> segues_;
};

}  // namespace ui
