#include "app/SystemPrompts.h"

#include <functional>
#include <memory>

#include "photos/Authorization.h"
#include "services/RatingPrompt.h"
#include "ui/AlertView.h"

namespace {

// Hands the button an alert was dismissed with to a continuation. An alert only
// holds its delegate weakly: the answer keeps itself until the alert has gone.
class PromptAnswer : public ui::AlertViewDelegate {
public:
    static void ask(const std::string& title, const std::string& message, const std::string& cancel,
                    const std::vector<std::string>& others, std::function<void(int)> answer)
    {
        auto self = std::shared_ptr<PromptAnswer>(new PromptAnswer(std::move(answer)));
        self->self_ = self;
        ui::AlertView::create(title, message, self, cancel, others)->show();
    }

    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int index) override
    {
        const auto keep = std::move(self_);
        if (answer_)
            answer_(index);
    }

private:
    explicit PromptAnswer(std::function<void(int)> answer) : answer_(std::move(answer)) {}

    std::function<void(int)> answer_;
    std::shared_ptr<PromptAnswer> self_;
};

}  // namespace

void installSystemPrompts()
{
    services::RatingPrompt::shared().setPresenter([](std::function<void(services::RatingPrompt::Answer)> answer) {
        PromptAnswer::ask("Rate Kadrix",
                          "If you enjoy using Kadrix, would you mind taking a moment to rate it? It won't take more "
                          "than a minute. Thanks for your support!",
                          "No, Thanks", {"Rate It Now", "Remind Me Later"}, [answer](int index) {
                              using Answer = services::RatingPrompt::Answer;
                              answer(index == 1 ? Answer::Rate : index == 2 ? Answer::RemindLater : Answer::Decline);
                          });
    });
    photos::Authorization::setPresenter(
        [](const photos::Authorization::Prompt& prompt, std::function<void(bool)> answer) {
            PromptAnswer::ask(prompt.title, prompt.message, prompt.denyButton, {prompt.allowButton},
                              [answer](int index) { answer(index == 1); });
        });
}
