/*
 * Decides and remembers whether the photo library may be used, keeping all mutable state in one
 * mutex-guarded State. status() takes an overriding setting first, then the remembered answer,
 * loaded lazily from Privacy.plist. requestAuthorization queues handlers while a prompt is open,
 * and only the first asker schedules showPrompt on the main queue. answerPrompt records the answer
 * and releases every queued handler onto a global queue.
 */
#include "photos/Authorization.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "base/Log.h"
#include "dispatch/Dispatch.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"

namespace photos {
namespace {

constexpr const char* kPrivacyKey = "Photos";

// loaded says whether Privacy.plist has been read; asking is true from the first queued request
// until the prompt is answered, and waiting holds the handlers released then.
struct State {
    std::mutex mutex;
    Authorization::Presenter presenter;
    std::optional<AuthorizationStatus> remembered;
    bool loaded = false;
    bool asking = false;
    std::vector<std::function<void(AuthorizationStatus)>> waiting;
};

State& state()
{
    static State s;
    return s;
}

std::filesystem::path privacyFile()
{
    return foundation::paths::configurationDirectory() / "Privacy.plist";
}

std::optional<AuthorizationStatus> statusNamed(const std::string& name)
{
    if (name == "authorized")
        return AuthorizationStatus::Authorized;
    if (name == "denied")
        return AuthorizationStatus::Denied;
    if (name == "restricted")
        return AuthorizationStatus::Restricted;
    return std::nullopt;
}

constexpr const char* kEnvironmentSetting = "KADRIX_PHOTOS_PERMISSION";
constexpr const char* kConfigurationSetting = "PhotosPermission";

struct Overriding {
    AuthorizationStatus status;
    const char* setting;
};

std::optional<Overriding> overriding()
{
    // A non-empty environment value decides alone: an unknown one such as "yes" gives no override,
    // and the configuration value is not consulted.
    if (const char* value = std::getenv(kEnvironmentSetting); value && *value) {
        if (const auto status = statusNamed(value))
            return Overriding{*status, kEnvironmentSetting};
        return std::nullopt;
    }
    if (const auto configured = foundation::Configuration::shared().value(kConfigurationSetting))
        if (const auto status = statusNamed(*configured))
            return Overriding{*status, kConfigurationSetting};
    return std::nullopt;
}

// Under the state's lock.
std::optional<AuthorizationStatus> rememberedStatus(State& s)
{
    // The file is read at most once until reloadRememberedAnswer clears loaded; a missing or
    // unreadable file leaves the status undetermined.
    if (!s.loaded) {
        s.loaded = true;
        std::error_code ec;
        if (std::filesystem::exists(privacyFile(), ec)) {
            const auto list = foundation::readPropertyListFile(privacyFile());
            const base::Value* entry = list ? list->find(kPrivacyKey) : nullptr;
            // Only a grant lasts: a refusal (older versions kept it) asks again.
            if (entry && entry->string() && statusNamed(*entry->string()) == AuthorizationStatus::Authorized)
                s.remembered = AuthorizationStatus::Authorized;
        }
    }
    return s.remembered;
}

// A refusal holds until the program ends: a desktop has no privacy settings
// screen, so the next start asks again.
void remember(State& s, AuthorizationStatus status)
{
    // loaded is set so a later lazy load cannot replace this in-memory answer, which matters for a
    // refusal the file never holds.
    s.remembered = status;
    s.loaded = true;
    if (status == AuthorizationStatus::Authorized)
        foundation::writePropertyListFile(base::Value(base::Value::Dictionary{{kPrivacyKey, "authorized"}}),
                                          privacyFile());
}

void deliver(std::vector<std::function<void(AuthorizationStatus)>> handlers, AuthorizationStatus status)
{
    // Each handler runs in its own task on a global queue, so none runs before its requester
    // returns; empty handlers are skipped.
    for (auto& handler : handlers)
        if (handler)
            dispatch::async(dispatch::globalQueue(dispatch::Priority::Default),
                            [handler = std::move(handler), status] { handler(status); });
}

void answerPrompt(bool allowed)
{
    State& s = state();
    const AuthorizationStatus status = allowed ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    std::vector<std::function<void(AuthorizationStatus)>> handlers;
    {
        std::lock_guard lock(s.mutex);
        if (!s.asking)
            return;  // a second answer to the same prompt
        s.asking = false;
        remember(s, status);
        // Handlers are taken out under the lock and delivered after it is released.
        handlers.swap(s.waiting);
    }
    deliver(std::move(handlers), status);
}

void showPrompt()
{
    Authorization::Presenter presenter;
    {
        std::lock_guard lock(state().mutex);
        // The presenter is copied under the lock and called outside it, because its answer may run
        // at once on this thread and take the same non-recursive mutex.
        presenter = state().presenter;
    }
    if (!presenter) {
        base::log("Photo library access granted without asking: no prompt can be shown "
                  "(set KADRIX_PHOTOS_PERMISSION=denied to refuse it)");
        answerPrompt(true);
        return;
    }
    presenter(Authorization::prompt(), answerPrompt);
}

}  // namespace

AuthorizationStatus Authorization::status()
{
    if (const auto setting = overriding())
        return setting->status;
    State& s = state();
    std::lock_guard lock(s.mutex);
    return rememberedStatus(s).value_or(AuthorizationStatus::NotDetermined);
}

void Authorization::requestAuthorization(std::function<void(AuthorizationStatus)> handler)
{
    // An override or remembered answer is delivered straight away without joining the queue.
    const AuthorizationStatus current = status();
    if (current != AuthorizationStatus::NotDetermined) {
        deliver({std::move(handler)}, current);
        return;
    }
    State& s = state();
    bool firstAsker = false;
    {
        std::lock_guard lock(s.mutex);
        s.waiting.push_back(std::move(handler));
        // Later requests only join the queue; only the first schedules a prompt.
        firstAsker = !s.asking;
        s.asking = true;
    }
    if (firstAsker)
        dispatch::async(dispatch::mainQueue(), showPrompt);
}

std::optional<std::string> Authorization::decidingSetting()
{
    if (const auto setting = overriding())
        return setting->setting;
    return std::nullopt;
}

void Authorization::setPresenter(Presenter presenter)
{
    std::lock_guard lock(state().mutex);
    state().presenter = std::move(presenter);
}

const Authorization::Prompt& Authorization::prompt()
{
    static const Prompt prompt{"\u201cKadrix\u201d Would Like to Access Your Photos",
                               "Kadrix uses the photos in your Pictures folder.", "Don't Allow", "OK"};
    return prompt;
}

void Authorization::reloadRememberedAnswer()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.remembered.reset();
    // With loaded false, the next status() reads the file again.
    s.loaded = false;
}

void Authorization::forgetAnswer()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.remembered.reset();
    // loaded stays true so the removed file is not looked for; queued handlers are dropped
    // unanswered, and a late answer to the open prompt finds asking false and is ignored.
    s.loaded = true;
    s.asking = false;
    s.waiting.clear();
    std::error_code ec;
    std::filesystem::remove(privacyFile(), ec);
}

}  // namespace photos
