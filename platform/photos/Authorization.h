#pragma once

#include <functional>
#include <string>

#include "photos/Types.h"

namespace photos {

// Whether Kadrix may use the photo library, as the phone's privacy settings say.
//
// The answer is remembered in "<configuration folder>/Privacy.plist". The value
// "authorized", "denied" or "restricted" of $KADRIX_PHOTOS_PERMISSION (or of the
// configuration value "PhotosPermission") takes the place of any remembered
// answer; "restricted" can only come from there.
//
// The first request while nothing is determined shows the prompt through the
// presenter the ui installs. With no presenter installed there is nobody to ask:
// access is then granted, remembered and logged, so the program stays usable on
// a desktop (set KADRIX_PHOTOS_PERMISSION=denied to refuse it).
class Authorization {
public:
    struct Prompt {
        std::string title;
        std::string message;
        std::string denyButton;
        std::string allowButton;
    };
    // Shows the prompt (called on the main queue); the continuation takes the
    // user's choice, from any thread.
    using Presenter = std::function<void(const Prompt& prompt, std::function<void(bool allowed)> answer)>;

    static AuthorizationStatus status();
    // Asks when nothing is determined; the handler gets the status on a global
    // queue, never before this call returns.
    static void requestAuthorization(std::function<void(AuthorizationStatus)> handler);
    static void setPresenter(Presenter presenter);
    static const Prompt& prompt();

    // Tests: forget the remembered answer, as a fresh install would.
    static void forgetAnswer();
};

}  // namespace photos
