#include "photos/AssetCollection.h"

#include <ctime>
#include <map>
#include <utility>

#include "foundation/Bundle.h"
#include "photos/DisplayedName.h"
#include "photos/LibraryAccess.h"
#include "photos/Sorting.h"
#include "photos/Store.h"
#include "photos/Uuid.h"

namespace photos {
namespace {

constexpr const char* kMomentIdentifierSuffix = "/L0/060";

const std::string& cameraRollIdentifier()
{
    static const std::string identifier = uuidForName("camera-roll") + AlbumRecord::kAlbumIdentifierSuffix;
    return identifier;
}

std::string localDay(double secondsSince1970)
{
    const std::time_t seconds = std::time_t(secondsSince1970);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The first second of the local day ("2015-04-02") and of the day after; a day
// may be 23 or 25 hours long.
std::pair<double, double> localDayBounds(const std::string& day)
{
    std::tm start{};
    if (::strptime(day.c_str(), "%Y-%m-%d", &start) == nullptr)
        return {0, 0};
    start.tm_isdst = -1;
    std::tm next = start;
    ++next.tm_mday;
    return {double(std::mktime(&start)), double(std::mktime(&next))};
}

double dateFor(const AssetCollection& collection, SortKey key)
{
    switch (key) {
    case SortKey::StartDate:
        return collection.startDate().value_or(0);
    case SortKey::EndDate:
        return collection.endDate().value_or(0);
    case SortKey::CreationDate:
        return collection.album() ? collection.album()->creationDate : collection.startDate().value_or(0);
    case SortKey::ModificationDate:
        return collection.endDate().value_or(0);
    }
    return 0;
}

FetchResult<AssetCollection> finish(std::vector<std::shared_ptr<AssetCollection>> collections,
                                    const FetchOptions* options)
{
    if (options && options->predicate)
        std::erase_if(collections, [&](const auto& c) { return !options->predicate->matches(c->localizedTitle()); });
    sortByDescriptors(collections, options, dateFor);
    return FetchResult<AssetCollection>(std::move(collections));
}

bool subtypeTakesAlbum(AssetCollectionSubtype subtype, AlbumKind kind)
{
    return subtype == AssetCollectionSubtype::Any ||
           (subtype == AssetCollectionSubtype::AlbumRegular && kind == AlbumKind::Folder) ||
           (subtype == AssetCollectionSubtype::AlbumCloudShared && kind == AlbumKind::Shared);
}

}  // namespace

std::shared_ptr<AssetCollection> AssetCollection::cameraRoll(const Store& store)
{
    std::shared_ptr<AssetCollection> c(new AssetCollection);
    c->source_ = Source::CameraRoll;
    c->localIdentifier_ = cameraRollIdentifier();
    c->localizedTitle_ = foundation::Bundle::main().localizedString("Camera Roll");
    c->count_ = store.assets().size();
    return c;
}

std::shared_ptr<AssetCollection> AssetCollection::fromAlbum(const Store& store, const AlbumRecord& album)
{
    std::shared_ptr<AssetCollection> c(new AssetCollection);
    c->source_ = Source::Album;
    c->localIdentifier_ = album.localIdentifier();
    c->localizedTitle_ = displayedName(album.title);
    c->type_ = AssetCollectionType::Album;
    c->subtype_ = album.kind == AlbumKind::Folder ? AssetCollectionSubtype::AlbumRegular
                                                  : AssetCollectionSubtype::AlbumCloudShared;
    c->album_ = album;
    c->count_ = store.assetsInAlbum(album).size();
    return c;
}

std::vector<std::shared_ptr<AssetCollection>> AssetCollection::moments(const Store& store)
{
    std::map<std::string, std::shared_ptr<AssetCollection>> byDay;
    for (const auto& asset : store.assets()) {
        const std::string day = localDay(asset.creationDate);
        auto& moment = byDay[day];
        if (!moment) {
            moment.reset(new AssetCollection);
            moment->source_ = Source::Moment;
            moment->localIdentifier_ = uuidForName("moment-" + day) + kMomentIdentifierSuffix;
            moment->type_ = AssetCollectionType::Moment;
            moment->subtype_ = AssetCollectionSubtype::Any;
            moment->day_ = day;
            moment->startDate_ = asset.creationDate;
        }
        moment->startDate_ = std::min(*moment->startDate_, asset.creationDate);
        moment->endDate_ = std::max(moment->endDate_.value_or(asset.creationDate), asset.creationDate);
        ++moment->count_;
    }
    std::vector<std::shared_ptr<AssetCollection>> moments;
    for (auto& [day, moment] : byDay)
        moments.push_back(std::move(moment));
    return moments;
}

FetchResult<AssetCollection> AssetCollection::fetchAssetCollectionsWithType(AssetCollectionType type,
                                                                            AssetCollectionSubtype subtype,
                                                                            const FetchOptions* options)
{
    const auto store = storeForFetching(options);
    if (!store)
        return {};
    std::vector<std::shared_ptr<AssetCollection>> found;
    switch (type) {
    case AssetCollectionType::SmartAlbum:
        if (subtype == AssetCollectionSubtype::SmartAlbumUserLibrary || subtype == AssetCollectionSubtype::Any)
            found.push_back(cameraRoll(*store));
        break;
    case AssetCollectionType::Album:
        for (const auto& album : store->albums())
            if (subtypeTakesAlbum(subtype, album.kind))
                found.push_back(fromAlbum(*store, album));
        break;
    case AssetCollectionType::Moment:
        found = moments(*store);
        break;
    }
    return finish(std::move(found), options);
}

FetchResult<AssetCollection> AssetCollection::fetchAssetCollectionsWithLocalIdentifiers(
    const std::vector<std::string>& identifiers, const FetchOptions* options)
{
    const auto store = storeForFetching(options);
    if (!store)
        return {};
    std::vector<std::shared_ptr<AssetCollection>> found;
    std::vector<std::shared_ptr<AssetCollection>> allMoments;
    for (const auto& identifier : identifiers) {
        if (identifier == cameraRollIdentifier()) {
            found.push_back(cameraRoll(*store));
        } else if (const auto uuid = uuidOfLocalIdentifier(identifier, AlbumRecord::kAlbumIdentifierSuffix);
                   !uuid.empty()) {
            if (const auto album = store->album(uuid))
                found.push_back(fromAlbum(*store, *album));
        } else if (!uuidOfLocalIdentifier(identifier, kMomentIdentifierSuffix).empty()) {
            if (allMoments.empty())
                allMoments = moments(*store);
            for (const auto& moment : allMoments)
                if (moment->localIdentifier() == identifier)
                    found.push_back(moment);
        }
    }
    return finish(std::move(found), options);
}

FetchResult<AssetCollection> AssetCollection::fetchMomentsWithOptions(const FetchOptions* options)
{
    return fetchAssetCollectionsWithType(AssetCollectionType::Moment, AssetCollectionSubtype::Any, options);
}

std::vector<AssetRecord> AssetCollection::assetRecords(const Store& store) const
{
    switch (source_) {
    case Source::CameraRoll:
        return store.assets();
    case Source::Album:
        return store.assetsInAlbum(*album_);
    case Source::Moment: {
        // A second either side: a time before 1970 falls on its day the other way round.
        const auto [from, to] = localDayBounds(day_);
        auto records = store.assetsCreatedBetween(from - 1, to + 1);
        std::erase_if(records, [&](const AssetRecord& r) { return localDay(r.creationDate) != day_; });
        return records;
    }
    }
    return {};
}

}  // namespace photos
