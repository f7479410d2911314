#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// Prints as the console reporter does and keeps each row's time for the
// comparison tables: a plain run's time, or the "median" statistic where a row
// repeats (repetitions interleaved with the other rows', so that a burst of
// other work on the machine falls on every side alike).
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // In milliseconds, by the benchmark's name and its arguments ("kadrixInMemory/2048");
    // NaN for an empty name or a row that did not run.
    double milliseconds(const std::string& name) const;

private:
    std::map<std::string, double> milliseconds_;
};

// The middle value; the mean of the middle two for an even count; NaN for none.
double median(std::vector<double> values);

}  // namespace bench
