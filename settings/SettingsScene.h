#pragma once

#include <memory>

#include "ui/View.h"

class SettingsViewController;

// The settings scene of the storyboard: builds the screen's view (the header
// comes from the controller) and connects the controller's outlets and actions.
// The scroll content is 544 points high; the lower group starts at y 225.
std::shared_ptr<ui::View> loadSettingsScene(SettingsViewController& controller);
