#include "app/PendingScreenViewController.h"

#include "common/KXColorCommon.h"
#include "foundation/Bundle.h"

namespace {

constexpr int kBackIcon = 3;

}  // namespace

std::shared_ptr<PendingScreenViewController> PendingScreenViewController::create(std::string titleKey)
{
    return std::shared_ptr<PendingScreenViewController>(new PendingScreenViewController(std::move(titleKey)));
}

void PendingScreenViewController::viewDidLoad()
{
    view()->setBackgroundColor(KXColorCommon::kadrixDarkColor());
    header_ = KXHeaderView::headerViewWithStyle(KXHeaderViewStyleDark,
                                                std::static_pointer_cast<PendingScreenViewController>(sharedController()));
    header_->setTitle(foundation::localized(titleKey_));
    header_->setLeftButtonPopType(kBackIcon);
    header_->setRightButtonHidden(true);
    view()->addSubview(header_);
}

void PendingScreenViewController::headerTappedLeftButton(KXHeaderView&, AnimatedFlatButton&)
{
    dismissViewController(true);
}
