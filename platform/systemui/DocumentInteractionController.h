#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "services/ApplicationRegistry.h"
#include "ui/ActionSheet.h"

namespace ui {

class View;

// The open-in menu of a file: the desktop programs that open its type (the
// type identifier maps to a MIME type) as an action sheet; the chosen program
// is started with the file, and the annotation is kept with the hand-off.
class DocumentInteractionController : public ActionSheetDelegate,
                                      public std::enable_shared_from_this<DocumentInteractionController> {
public:
    static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(std::filesystem::path file);

    const std::filesystem::path& URL() const { return file_; }
    void setUTI(std::string uti) { uti_ = std::move(uti); }
    const std::string& UTI() const { return uti_; }
    void setAnnotation(std::map<std::string, std::string> annotation) { annotation_ = std::move(annotation); }
    const std::map<std::string, std::string>& annotation() const { return annotation_; }

    // False, showing nothing, when no program opens the file's type.
    bool presentOpenInMenuFromRect(const base::Rect& rect, const View& view, bool animated);
    // The programs the menu shows, in its order.
    const std::vector<services::ApplicationInfo>& applications() const { return applications_; }
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;

    static std::string mimeTypeForUTI(const std::string& uti, const std::filesystem::path& file);

private:
    explicit DocumentInteractionController(std::filesystem::path file) : file_(std::move(file)) {}

    std::filesystem::path file_;
    std::string uti_;
    std::map<std::string, std::string> annotation_;
    std::vector<services::ApplicationInfo> applications_;
};

}  // namespace ui
