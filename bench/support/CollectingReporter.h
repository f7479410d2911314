#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// Prints as the console reporter does and keeps each row's time for the
// comparison tables: a plain run's time, or the "min" statistic where a row
// reports aggregates (the best of a few repetitions: other work on the machine
// only ever adds time).
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // In milliseconds, by the benchmark's name and its arguments ("kadrixInMemory/2048");
    // NaN for an empty name or a row that did not run.
    double milliseconds(const std::string& name) const;

private:
    std::map<std::string, double> milliseconds_;
};

// For ComputeStatistics("min", bench::fastest).
double fastest(const std::vector<double>& times);

}  // namespace bench
