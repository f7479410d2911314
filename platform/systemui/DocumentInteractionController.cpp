/*
 * Offers the desktop programs that can open a file. The file's type identifier, falling back on
 * its extension, is mapped to a MIME type, and the shared registry is asked which programs accept
 * it. Their names are shown in an action sheet whose delegate is this controller. The tapped index
 * picks from applications_, so presentOpenInMenuFromRect must fill that list before any tap can be
 * handled.
 */
#include "systemui/DocumentInteractionController.h"

#include "base/Log.h"
#include "ui/View.h"

namespace ui {

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    std::filesystem::path file)
{
    return std::shared_ptr<DocumentInteractionController>(new DocumentInteractionController(std::move(file)));
}

// Exclusive types name a format the receiving program reads; a generic type
// is told apart by the file's extension.
std::string DocumentInteractionController::mimeTypeForUTI(const std::string& uti, const std::filesystem::path& file)
{
    static const std::map<std::string, std::string> kTypes = {
        {"com.instagram.exclusivegram", "image/jpeg"}, {"net.whatsapp.image", "image/jpeg"},
        {"public.jpeg", "image/jpeg"},                 {"public.png", "image/png"},
    };
    // An exact identifier wins over the file name; for example, "net.whatsapp.image" on
    // "photo.png" yields "image/jpeg".
    if (const auto found = kTypes.find(uti); found != kTypes.end())
        return found->second;
    // The extension is compared as written, so ".PNG" does not match and falls through to the last
    // rule.
    const std::string extension = file.extension().string();
    if (extension == ".png")
        return "image/png";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    // The generic image identifier with an unrecognised extension defaults to PNG; any other
    // identifier gives raw bytes.
    return uti == "public.image" ? "image/png" : "application/octet-stream";
}

bool DocumentInteractionController::presentOpenInMenuFromRect(const base::Rect&, const View& view, bool)
{
    // The list is kept so that a button index picks the same program whose name was shown at that
    // position.
    applications_ = services::ApplicationRegistry::shared().applicationsForMimeType(mimeTypeForUTI(uti_, file_));
    if (applications_.empty()) {
        base::log("No application opens %@", file_.string());
        return false;
    }
    std::vector<std::string> names;
    for (const auto& application : applications_)
        names.push_back(application.name);
    // weak_from_this works because the controller is only made through
    // interactionControllerWithURL, which owns it with a shared_ptr.
    ActionSheet::create(std::nullopt, weak_from_this(), "Cancel", std::nullopt, names)->showInView(view);
    return true;
}

void DocumentInteractionController::actionSheetClickedButtonAtIndex(ActionSheet&, int buttonIndex)
{
    // Cancel and any index outside the shown programs open nothing.
    if (buttonIndex < 0 || buttonIndex >= int(applications_.size()))
        return;
    // A copy keeps the stored annotation unchanged; a caller's own "uti" key is overwritten by the
    // controller's identifier.
    auto annotation = annotation_;
    annotation["uti"] = uti_;
    services::ApplicationRegistry::shared().openFile(applications_[buttonIndex].identifier, file_, annotation);
}

}  // namespace ui
