/*
 * InjectedFaults copies a StoreFailures and answers the store's fault hooks from it; setFailures
 * installs a new one on the store in place of any earlier one.
 */
#include "photos/StoreFailures.h"

#include <cstdlib>
#include <memory>

namespace photostest {

namespace {

class InjectedFaults : public photos::StoreFaults {
public:
    explicit InjectedFaults(const StoreFailures& failures) : failures_(failures) {}

    bool refusesWrites() const override { return failures_.refuseWrites; }
    bool failsCloudDownloads() const override { return failures_.failCloudDownloads; }
    void afterFileBeforeIndex() const override
    {
        if (failures_.crashAfterFileBeforeIndex)
            std::_Exit(kCrashExitCode);
    }
    void afterNewestEntered() const override
    {
        // Checked first, since calling an empty std::function throws.
        if (failures_.slowAfterNewestEntered)
            failures_.slowAfterNewestEntered();
    }

private:
    // Kept by value, so the caller's struct may go once setFailures returns.
    const StoreFailures failures_;
};

}  // namespace

void setFailures(photos::Store& store, const StoreFailures& failures)
{
    store.setFaults(std::make_shared<InjectedFaults>(failures));
}

}  // namespace photostest
