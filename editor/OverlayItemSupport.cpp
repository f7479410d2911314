/*
 * Gives overlay items their shared helpers: the selection border, notification observing through
 * tokens, attaching and detaching recognisers, and per-step rotation and drag. Callers keep the
 * step state, lastRotation and startCenter, and pass it in by reference between recogniser
 * callbacks.
 */
#include "editor/OverlayItemSupport.h"

namespace overlayitem {

void showBorder(ui::Layer& layer)
{
    layer.setBorderWidth(1.0);
    layer.setCornerRadius(5.0);
    layer.setBorderColor(base::Color::white());
}

void hideBorder(ui::Layer& layer)
{
    layer.setBorderWidth(0);
    layer.setBorderColor(base::Color::clear());
}

bool gestureStopped(const ui::GestureRecognizer& recognizer)
{
    return recognizer.state() == ui::GestureRecognizerState::Ended ||
        recognizer.state() == ui::GestureRecognizerState::Cancelled;
}

// Every returned token must later be passed to stopObserving, or its handler stays registered.
std::vector<foundation::ObserverToken> observe(std::initializer_list<std::pair<std::string, Handler>> handlers)
{
    std::vector<foundation::ObserverToken> tokens;
    for (const auto& [name, handler] : handlers)
        tokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(name, handler));
    return tokens;
}

void stopObserving(std::vector<foundation::ObserverToken>& tokens)
{
    for (const auto token : tokens)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
    // Emptying the vector means a second call removes nothing twice.
    tokens.clear();
}

void detachRecognizers(std::initializer_list<std::shared_ptr<ui::GestureRecognizer>> recognizers)
{
    for (const auto& recognizer : recognizers) {
        if (!recognizer)
            continue;
        // The delegate is dropped even when the recogniser is attached to no view.
        recognizer->setDelegate({});
        if (const auto view = recognizer->view())
            view->removeGestureRecognizer(recognizer.get());
    }
}

void moveRecognizersTo(ui::View* canvas, std::initializer_list<std::shared_ptr<ui::GestureRecognizer>> recognizers)
{
    for (const auto& recognizer : recognizers) {
        if (!recognizer)
            continue;
        // A recogniser already on the canvas is left in place. A null canvas only removes it from
        // its old view.
        if (const auto view = recognizer->view(); view && view.get() != canvas)
            view->removeGestureRecognizer(recognizer.get());
        if (canvas && recognizer->view().get() != canvas)
            canvas->addGestureRecognizer(recognizer);
    }
}

void rotationStep(ui::View& item, ui::RotationGestureRecognizer& recognizer, double& lastRotation)
{
    if (gestureStopped(recognizer)) {
        lastRotation = 0;
        return;
    }
    // Rotates by the change since the last callback. For totals 0.3 then 0.5, it turns by 0.3 and
    // then by 0.2.
    item.setTransform(item.transform().rotated(recognizer.rotation() - lastRotation));
    lastRotation = recognizer.rotation();
}

void dragStep(ui::View& item, ui::PanGestureRecognizer& recognizer, const ui::View* canvas, base::Point& startCenter,
              const std::function<void()>& select)
{
    // select runs before the centre is captured. The pan's translation is measured from the start,
    // so each step adds it to the saved centre rather than to the current one.
    if (recognizer.state() == ui::GestureRecognizerState::Began) {
        if (select)
            select();
        startCenter = item.center();
    }
    const base::Point t = recognizer.translationInView(canvas);
    item.setCenter({startCenter.x + t.x, startCenter.y + t.y});
}

}  // namespace overlayitem
