/*
 * Prints each batch of benchmark rows as the console reporter does, then records one time per row
 * name in milliseconds, which later lookups by name read back; a free median helper sits beside
 * it.
 */
#include "CollectingReporter.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

// Example: function "f" with empty args gives "f"; with args "8" it gives "f/8".
std::string nameOf(const benchmark::BenchmarkReporter::Run& run)
{
    const auto& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

}  // namespace

void CollectingReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Plain iterations and the median aggregate are kept. Any later kept row with the same
        // name replaces the earlier one.
        const bool kept = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
        if (!run.error_occurred && kept) {
            // The adjusted time is in the row's own unit: 250 in kMillisecond, divided by 1e3,
            // gives 0.25 s, stored as 250.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            milliseconds_[nameOf(run)] = seconds * 1e3;
        }
    }
}

double CollectingReporter::milliseconds(const std::string& name) const
{
    const auto found = milliseconds_.find(name);
    return found == milliseconds_.end() ? NAN : found->second;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    // Example {4,1,3,2}: the middle index is 2, and nth_element puts 3 there with only smaller or
    // equal values before it. The largest of those is 2, so the result is (3 + 2) / 2 = 2.5.
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

}  // namespace bench
