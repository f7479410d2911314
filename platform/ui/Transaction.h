#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/Animation.h"
#include "ui/Timing.h"

namespace ui {

// Groups layer changes, as the phone's transactions: while one is open its
// settings apply to the implicit animations of the changes made in it. Outside
// any, changes animate in 0.25 s with the default timing. Transactions nest;
// each thread has its own.
class Transaction {
public:
    static void begin();
    // A commit without a begin is logged and ignored.
    static void commit();

    static bool disableActions();
    static void setDisableActions(bool disable);
    static double animationDuration();
    static void setAnimationDuration(double seconds);
    static Timing animationTiming();
    static void setAnimationTiming(const Timing& timing);
    // Called once every animation made from here to the commit has ended (at
    // once on the main queue when there is none).
    static void setCompletionBlock(std::function<void()> completion);

    // Ends the current frame: layers made so far may animate from now on.
    static void flush();

    // The completion groups of the open transactions, innermost last.
    static std::vector<std::shared_ptr<CompletionGroup>> completionGroups();
};

}  // namespace ui
