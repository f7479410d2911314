#pragma once

#include <memory>
#include <utility>

#include "ui/View.h"

// A target-action for a control or recogniser owned by the view: it holds the
// view weakly, so the view and its controls do not keep each other alive, and
// does nothing once the view has gone.
template <class Owner, class Call>
auto weakTarget(Owner& owner, Call call)
{
    std::weak_ptr<Owner> weak = std::static_pointer_cast<Owner>(owner.sharedView());
    return [weak, call](auto&... arguments) {
        if (auto self = weak.lock())
            call(*self, arguments...);
    };
}
