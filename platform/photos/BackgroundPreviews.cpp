/*
 * Schedules preview generation on the shared PictureQueue. makeMissing defers, at background
 * level, the listing of assets without previews, and that listing replaces any earlier pending
 * batch. makeForNewest queues given assets at caching level without tracking them. Jobs hold the
 * Store weakly and do nothing once it is gone.
 */
#include "photos/BackgroundPreviews.h"

#include <mutex>
#include <vector>

#include "photos/PicturePreview.h"
#include "photos/PictureQueue.h"
#include "photos/Store.h"

namespace photos {
namespace {

// The jobs of the latest listing, guarded by jobsMutex, so the next listing can cancel them.
std::mutex jobsMutex;
std::vector<PictureQueue::JobID> pendingJobs;

void makePreview(const std::weak_ptr<Store>& weakStore, const std::string& uuid)
{
    const auto store = weakStore.lock();
    const auto record = store ? store->asset(uuid) : std::nullopt;
    // Rechecking here lets a job skip cloud-only assets and any preview made since it was queued.
    if (!record || record->cloudOnly || store->preview(uuid))
        return;
    // A photo that cannot be read says so when a grid asks for it.
    static_cast<void>(loadPictureKeepingPreview(*store, *record, [](int, int) { return kPreviewSide; }));
}

PictureQueue::JobID submitPreview(PictureQueue::Level level, const std::shared_ptr<Store>& store,
                                  const std::string& uuid)
{
    return PictureQueue::shared().submit(
        level, [weakStore = std::weak_ptr<Store>(store), uuid](const PictureQueue::CancelFlag&) {
            makePreview(weakStore, uuid);
        });
}

void queuePreviews(const std::shared_ptr<Store>& store)
{
    std::lock_guard lock(jobsMutex);
    // Cancelling the previous batch first keeps repeated listings from stacking duplicate jobs.
    for (const auto job : pendingJobs)
        PictureQueue::shared().cancel(job);
    pendingJobs.clear();
    // Oldest first: the newest job runs first.
    for (const auto& record : store->assetsWithoutPreview())
        pendingJobs.push_back(submitPreview(PictureQueue::Level::Background, store, record.uuid));
}

}  // namespace

void BackgroundPreviews::makeMissing(const std::shared_ptr<Store>& store)
{
    // Even listing what is missing waits for a quiet moment.
    PictureQueue::shared().submit(PictureQueue::Level::Background,
                                  [weakStore = std::weak_ptr<Store>(store)](const PictureQueue::CancelFlag&) {
                                      if (const auto store = weakStore.lock())
                                          queuePreviews(store);
                                  });
}

void BackgroundPreviews::makeForNewest(const std::shared_ptr<Store>& store,
                                       const std::vector<AssetRecord>& newestFirst)
{
    // Walking backwards submits the newest last; these jobs are not in pendingJobs, so a later
    // listing does not cancel them.
    for (auto record = newestFirst.rbegin(); record != newestFirst.rend(); ++record)
        submitPreview(PictureQueue::Level::Caching, store, record->uuid);
}

}  // namespace photos
