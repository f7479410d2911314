#pragma once

#include <optional>
#include <string>
#include <vector>

namespace photos {

// The predicates collections are fetched by: "title == %@" and "title ==[c] %@".
struct TitlePredicate {
    std::string title;
    bool ignoringCase = false;

    static TitlePredicate equals(std::string title) { return {std::move(title), false}; }
    static TitlePredicate equalsIgnoringCase(std::string title) { return {std::move(title), true}; }
    bool matches(const std::string& candidate) const;
};

enum class SortKey { CreationDate, ModificationDate, StartDate, EndDate };

struct SortDescriptor {
    SortKey key = SortKey::CreationDate;
    bool ascending = true;
};

struct FetchOptions {
    std::optional<TitlePredicate> predicate;
    // The first descriptor decides, later ones break ties; without any, the
    // library's own order.
    std::vector<SortDescriptor> sortDescriptors;
    // Off the main thread a fetch waits for a scan under way to end; with this
    // set it answers once the scan has the newest photos listed (at once over a
    // kept index), and what the scan finds later may change the answer.
    bool beforeScanEnds = false;
};

}  // namespace photos
