#include "ui/TouchDelayGestureRecognizer.h"

namespace ui {

std::shared_ptr<TouchDelayGestureRecognizer> TouchDelayGestureRecognizer::create()
{
    return std::shared_ptr<TouchDelayGestureRecognizer>(new TouchDelayGestureRecognizer());
}

TouchDelayGestureRecognizer::TouchDelayGestureRecognizer()
{
    setDelaysTouchesBegan(true);
    setCancelsTouchesInView(false);
}

void TouchDelayGestureRecognizer::touchesBegan(const TouchSet&, const Event&)
{
    if (state() == State::Possible && numberOfTouches() == 1)
        startTimer(kDelay, [this] { setState(State::Failed); });
}

void TouchDelayGestureRecognizer::touchesEnded(const TouchSet&, const Event&)
{
    setState(State::Failed);
}

}  // namespace ui
