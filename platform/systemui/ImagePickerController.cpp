/*
 * Keeps a process-wide table of sources, one per source type, guarded by a mutex. A picker looks
 * up its source the first time it appears and starts it, or cancels if none is available. The
 * source answers through finishPicking or cancel. Both pass through takeAnswer, so only the first
 * answer reaches the delegate.
 */
#include "systemui/ImagePickerController.h"

#include <map>
#include <mutex>

#include "base/Log.h"

namespace ui {

namespace {

struct Sources {
    std::mutex mutex;
    std::map<ImagePickerSourceType, std::shared_ptr<ImagePickerSource>> byType;
};

Sources& sources()
{
    // Allocated once and never freed, so the table stays usable for as long as the process runs.
    static Sources* const installed = new Sources;
    return *installed;
}

std::shared_ptr<ImagePickerSource> sourceFor(ImagePickerSourceType type)
{
    auto& s = sources();
    // The lock is held only for the lookup; the returned shared_ptr keeps the source alive even if
    // it is removed meanwhile.
    std::lock_guard lock(s.mutex);
    const auto found = s.byType.find(type);
    return found == s.byType.end() ? nullptr : found->second;
}

}  // namespace

std::shared_ptr<ImagePickerController> ImagePickerController::create()
{
    return std::shared_ptr<ImagePickerController>(new ImagePickerController());
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type)
{
    const auto source = sourceFor(type);
    return source && source->isAvailable();
}

void ImagePickerController::setSource(ImagePickerSourceType type, std::shared_ptr<ImagePickerSource> source)
{
    auto& s = sources();
    std::lock_guard lock(s.mutex);
    // Passing a null source removes the entry, so that type stops being available.
    if (source)
        s.byType[type] = std::move(source);
    else
        s.byType.erase(type);
}

void ImagePickerController::viewDidAppear(bool)
{
    // Only the first appearance starts a source; later appearances do nothing.
    if (started_)
        return;
    started_ = true;
    if (const auto source = sourceFor(sourceType_); source && source->isAvailable()) {
        source->start(*this);
        return;
    }
    base::log("ImagePickerController: no source can deliver now; the picker cancels");
    // Cancelling gives the delegate an answer, so it can dismiss the picker.
    cancel();
}

bool ImagePickerController::takeAnswer()
{
    // The first answer wins; for example, a cancel that arrives after a photo is ignored.
    if (answered_)
        return false;
    answered_ = true;
    return true;
}

void ImagePickerController::finishPicking(const ImagePickerMediaInfo& info)
{
    if (!takeAnswer())
        return;
    // The answer is used up even when no delegate is set.
    if (const auto d = delegate())
        d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
}

void ImagePickerController::cancel()
{
    if (!takeAnswer())
        return;
    if (const auto d = delegate())
        d->imagePickerControllerDidCancel(*this);
}

}  // namespace ui
