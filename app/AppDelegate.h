#pragma once

#include <memory>

#include "ui/Application.h"

class ImageLayoutViewController;
class KXLibraryViewController;

namespace graphics {
class Image;
}

// Starts the program and answers the application's events.
class AppDelegate : public ui::ApplicationDelegate {
public:
    // The first use of the class configures the rating prompt, once per process.
    static std::shared_ptr<AppDelegate> create();

    bool didFinishLaunching(const ui::LaunchOptions& options) override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override;
    void willTerminate() override;
    // A "file" URL carrying an image replaces the screens with a fresh picker that
    // opens the image in the editor, once the user agrees to drop an edit in
    // progress; every URL that gets through goes to the social-login client,
    // whose answer is the answer.
    bool openURL(const std::string& url, const std::string& sourceApplication, const base::Value& annotation) override;

    // Writes the first-launch defaults.
    void initAnimation();
    // The answer to an alert that offers the sibling video program: button 1 opens its store page.
    void alertViewDidDismissWithButtonIndex(int buttonIndex);

private:
    struct PendingImage;

    AppDelegate();
    // An edit in progress is replaced only when the user agrees to start over.
    void openIncomingImage(std::shared_ptr<graphics::Image> image);
    std::shared_ptr<ImageLayoutViewController> editorInProgress() const;
    // The previous screens and whatever they held are let go.
    static void openInFreshPicker(ui::Window& window, std::shared_ptr<graphics::Image> image);
    static void initialize();

    // The image that waits for the answer to the start-over question.
    std::shared_ptr<PendingImage> pendingImage_;
};
