#include "ui/PinchGestureRecognizer.h"

#include <cmath>

namespace ui {

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(Action action)
{
    auto recognizer = std::shared_ptr<PinchGestureRecognizer>(new PinchGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

double PinchGestureRecognizer::measure(const base::Point& a, const base::Point& b) const
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double PinchGestureRecognizer::combine(double value, double before, double after) const
{
    // Fingers on one spot have no scale to give.
    return before > 0 ? value * after / before : value;
}

bool PinchGestureRecognizer::beyondThreshold(double value, double measure) const
{
    return value > 0 && std::abs(measure - measure / value) > kThreshold;
}

}  // namespace ui
