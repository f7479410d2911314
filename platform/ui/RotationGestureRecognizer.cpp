#include "ui/RotationGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace ui {

std::shared_ptr<RotationGestureRecognizer> RotationGestureRecognizer::create(Action action)
{
    auto recognizer = std::shared_ptr<RotationGestureRecognizer>(new RotationGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

double RotationGestureRecognizer::measure(const base::Point& a, const base::Point& b) const
{
    return std::atan2(b.y - a.y, b.x - a.x);
}

double RotationGestureRecognizer::combine(double value, double before, double after) const
{
    // The step the shorter way round, so turning past half a turn keeps counting.
    double step = after - before;
    while (step > std::numbers::pi)
        step -= 2 * std::numbers::pi;
    while (step < -std::numbers::pi)
        step += 2 * std::numbers::pi;
    return value + step;
}

bool RotationGestureRecognizer::beyondThreshold(double value, double) const
{
    return std::abs(value) > kThreshold;
}

}  // namespace ui
