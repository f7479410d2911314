#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Geometry.h"
#include "foundation/NotificationCenter.h"
#include "ui/GestureRecognizer.h"
#include "ui/Layer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/RotationGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

// What stickers, text boxes and the canvases' photos share: the selection
// border, their notifications, and their gestures.
namespace overlayitem {

// The selection border: 1 point of white with corners of 5, or none.
void showBorder(ui::Layer& layer);
void hideBorder(ui::Layer& layer);

// A gesture that stops, however it stops, starts the next one from nothing.
bool gestureStopped(const ui::GestureRecognizer& recognizer);

using Handler = std::function<void(const foundation::Notification&)>;
// Observes each name from any object on the default centre.
std::vector<foundation::ObserverToken> observe(std::initializer_list<std::pair<std::string, Handler>> handlers);
void stopObserving(std::vector<foundation::ObserverToken>& tokens);

// Takes the recognisers off the view they are attached to, if any, and drops
// their delegates, so nothing reaches the item through them any more.
void detachRecognizers(std::initializer_list<std::shared_ptr<ui::GestureRecognizer>> recognizers);

// Puts the recognisers on the canvas (off any view they were on); none: takes them off only.
void moveRecognizersTo(ui::View* canvas, std::initializer_list<std::shared_ptr<ui::GestureRecognizer>> recognizers);

// Turns the item by the rotation's change since its last update.
void rotationStep(ui::View& item, ui::RotationGestureRecognizer& recognizer, double& lastRotation);
// At the start of a drag selects the item (when told how) and remembers its
// centre; then moves the centre with the pan's translation in the canvas.
void dragStep(ui::View& item, ui::PanGestureRecognizer& recognizer, const ui::View* canvas, base::Point& startCenter,
              const std::function<void()>& select = {});

// A recogniser whose every action goes to the item's step, while the item lives.
template <class Recognizer, class Item>
std::shared_ptr<Recognizer> recognizerCalling(const std::weak_ptr<Item>& item, void (Item::*step)(Recognizer&))
{
    return Recognizer::create([item, step](ui::GestureRecognizer& recognizer) {
        if (const auto self = item.lock())
            ((*self).*step)(static_cast<Recognizer&>(recognizer));
    });
}

// A tap recogniser that calls the item's action once the tap is recognised, while the item lives.
template <class Item>
std::shared_ptr<ui::TapGestureRecognizer> tapCalling(const std::weak_ptr<Item>& item, void (Item::*action)())
{
    return ui::TapGestureRecognizer::create([item, action](ui::GestureRecognizer& recognizer) {
        if (const auto self = item.lock(); self && recognizer.state() == ui::kGestureRecognized)
            ((*self).*action)();
    });
}

}  // namespace overlayitem
