#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {

class ActivityIndicatorView;
class Label;
class ProgressRingView;

// What the progress indicator does with the rest of the screen: nothing (touches
// pass), a clear mask that takes every touch while the screen stays as it was,
// or a dark one that takes them and dims.
enum class ProgressHUDMaskType { None, Clear, Black };

// The modal progress indicator, one for the program: a dark rounded box in the
// middle of the key window with a spinner, or a ring filling with a fraction,
// and an optional status text under it. Showing again changes what shows.
class ProgressHUD : public View {
public:
    static void show(ProgressHUDMaskType mask = ProgressHUDMaskType::None);
    static void showWithStatus(const std::string& status, ProgressHUDMaskType mask = ProgressHUDMaskType::None);
    // The fraction goes from 0 to 1.
    static void showProgress(double fraction, const std::string& status,
                             ProgressHUDMaskType mask = ProgressHUDMaskType::None);
    static void dismiss();
    static bool isVisible();
    // Shown with a mask: nothing behind takes a touch or a key.
    bool isModal() const { return shown_ && mask_ != ProgressHUDMaskType::None; }
    // The one indicator (made on first use).
    static std::shared_ptr<ProgressHUD> shared();

    const std::string& status() const { return status_; }
    std::optional<double> progress() const { return progress_; }
    ProgressHUDMaskType maskType() const { return mask_; }
    const std::shared_ptr<View>& box() const { return box_; }

    void layoutSubviews() override;
    // A masked indicator keeps the gestures of the views behind and around it from starting.
    bool gestureRecognizerShouldBegin(const GestureRecognizer& /*recognizer*/) const override { return false; }

    static constexpr double kMinimumBoxSide = 100;
    static constexpr double kFadeDuration = 0.15;

protected:
    ProgressHUD();
    void build();

private:
    void present(std::optional<double> progress, const std::string& status, ProgressHUDMaskType mask);
    void remove();

    std::string status_;
    std::optional<double> progress_;
    ProgressHUDMaskType mask_ = ProgressHUDMaskType::None;
    bool shown_ = false;
    std::shared_ptr<View> box_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<ProgressRingView> ring_;
    std::shared_ptr<Label> label_;
};

}  // namespace ui
