#include "ui/Transaction.h"

#include <optional>

#include "base/Log.h"
#include "ui/AnimationClock.h"

namespace ui {

namespace {

struct Level {
    std::optional<bool> disableActions;
    std::optional<double> duration;
    std::optional<Timing> timing;
    std::shared_ptr<CompletionGroup> completion;
};

thread_local std::vector<Level> levels;

// The innermost level that sets a value decides it.
template <class T>
std::optional<T> innermost(std::optional<T> Level::*member)
{
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        if ((*it).*member)
            return (*it).*member;
    }
    return std::nullopt;
}

Level* current()
{
    return levels.empty() ? nullptr : &levels.back();
}

}  // namespace

void Transaction::begin()
{
    levels.emplace_back();
}

void Transaction::commit()
{
    if (levels.empty()) {
        base::log("Transaction::commit without a matching begin; ignored");
        return;
    }
    const auto completion = levels.back().completion;
    levels.pop_back();
    if (completion)
        completion->seal();
}

bool Transaction::disableActions()
{
    return innermost(&Level::disableActions).value_or(false);
}

void Transaction::setDisableActions(bool disable)
{
    if (Level* level = current())
        level->disableActions = disable;
}

double Transaction::animationDuration()
{
    return innermost(&Level::duration).value_or(0.25);
}

void Transaction::setAnimationDuration(double seconds)
{
    if (Level* level = current())
        level->duration = seconds;
}

Timing Transaction::animationTiming()
{
    return innermost(&Level::timing).value_or(Timing::defaultTiming());
}

void Transaction::setAnimationTiming(const Timing& timing)
{
    if (Level* level = current())
        level->timing = timing;
}

void Transaction::setCompletionBlock(std::function<void()> completion)
{
    Level* level = current();
    if (!level) {
        base::log("Transaction::setCompletionBlock outside a transaction; ignored");
        return;
    }
    level->completion = std::make_shared<CompletionGroup>([completion = std::move(completion)](bool) {
        if (completion)
            completion();
    });
}

void Transaction::flush()
{
    AnimationClock::shared().countFrame();
}

std::vector<std::shared_ptr<CompletionGroup>> Transaction::completionGroups()
{
    std::vector<std::shared_ptr<CompletionGroup>> groups;
    for (const Level& level : levels) {
        if (level.completion)
            groups.push_back(level.completion);
    }
    return groups;
}

}  // namespace ui
