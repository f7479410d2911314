#pragma once

#include <memory>

#include "ui/View.h"

class PurchaseViewController;

// The download list's container scene: a dark screen whose `purchaseContainer`
// takes the page controller (segue "LoadPageController"); the header comes from
// the controller.
std::shared_ptr<ui::View> loadPurchaseScene(PurchaseViewController& controller);
