#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// Deterministic random mutations of a corpus: the same seed gives the same inputs,
// so a failure names an iteration that can be run again.
class Mutator {
public:
    // Every file in the folder is a seed; the seeds are taken in name order.
    Mutator(const std::filesystem::path& corpus, std::uint32_t seed);

    const std::vector<Bytes>& seeds() const { return seeds_; }
    // A seed with one to four mutations: bit flips, boundary bytes, inserted,
    // removed or repeated runs, a cut, or a splice of another seed.
    Bytes next();

private:
    void mutateOnce(Bytes& data);
    std::size_t below(std::size_t bound);

    std::vector<Bytes> seeds_;
    std::mt19937 random_;
};

// Iterations per target: a few seconds in the suite; KADRIX_FUZZ_ITERATIONS runs longer.
int fuzzIterations(int standard);

}  // namespace fuzz
