#pragma once

#include <functional>
#include <optional>
#include <string>

#include "photos/Types.h"

namespace photos {

// Whether Kadrix may use the photo library: the user's answer to a prompt, or a setting.
//
// A grant is remembered in "<configuration folder>/Privacy.plist"; a refusal
// only until the program ends, so that the prompt returns at the next start.
// The value "authorized", "denied" or "restricted" of $KADRIX_PHOTOS_PERMISSION
// (or of the configuration value "PhotosPermission") takes the place of any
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
    // The name of the setting that decides the status in place of the user
    // ("KADRIX_PHOTOS_PERMISSION" or "PhotosPermission"); none when the user does.
    static std::optional<std::string> decidingSetting();
    static void setPresenter(Presenter presenter);
    static const Prompt& prompt();

    // Tests: forget the remembered answer, as a fresh install would.
    static void forgetAnswer();
    // Tests: read the remembered answer again, as the next start does.
    static void reloadRememberedAnswer();
};

}  // namespace photos
