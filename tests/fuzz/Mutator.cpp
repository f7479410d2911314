/*
 * Builds deterministic fuzz inputs. The constructor loads every regular file of a corpus folder as
 * a seed, sorted by path. next() copies one seed picked at random and applies one to four edits
 * through mutateOnce. All randomness comes from one Mersenne Twister seeded at construction. The
 * sequence of inputs therefore depends only on the seed, the corpus files and how many calls have
 * been made.
 */
#include "fuzz/Mutator.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fuzz {

namespace {

Bytes readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Values at the edges of the widths headers use.
constexpr std::uint8_t kBoundaryBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};

}  // namespace

Mutator::Mutator(const std::filesystem::path& corpus, std::uint32_t seed) : random_(seed)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Sorting makes the seed order, and so the input sequence, independent of the order in which
    // the directory is listed.
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        seeds_.push_back(readFile(file));
}

std::size_t Mutator::below(std::size_t bound)
{
    // Returns a value in [0, bound). A bound of zero returns 0 without drawing a number, so it
    // does not move the generator.
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
}

Bytes Mutator::next()
{
    Bytes data = seeds_[below(seeds_.size())];
    for (std::size_t count = 1 + below(4); count > 0; --count)
        mutateOnce(data);
    return data;
}

void Mutator::mutateOnce(Bytes& data)
{
    // at ranges over 0 to size inclusive. When at is the end, a flip or boundary byte does
    // nothing, and an insert appends.
    const std::size_t at = below(data.size() + 1);
    // The run is 1 to 16 bytes, capped at size + 1. On an empty input it is always 1.
    const std::size_t run = 1 + below(std::min<std::size_t>(16, data.size() + 1));
    const auto position = data.begin() + long(at);
    // Seven operations with equal chances. The default branch is case 6, the splice.
    switch (below(7)) {
    case 0:
        if (at < data.size())
            data[at] ^= std::uint8_t(1u << below(8));
        break;
    case 1:
        if (at < data.size())
            data[at] = kBoundaryBytes[below(std::size(kBoundaryBytes))];
        break;
    case 2:
        for (std::size_t i = 0; i < run; ++i)
            data.insert(data.begin() + long(at), std::uint8_t(below(256)));
        break;
    case 3:
        // The erased range is clipped at the end, so a run past the last byte removes only what is
        // there.
        data.erase(position, data.begin() + long(std::min(data.size(), at + run)));
        break;
    case 4: {
        // The run is copied out first, because inserting into data would invalidate position while
        // the copy was still being read.
        const Bytes repeated(position, data.begin() + long(std::min(data.size(), at + run)));
        data.insert(data.begin() + long(at), repeated.begin(), repeated.end());
        break;
    }
    case 5:
        // Cuts the input at at. When at equals the size, the input stays as it is.
        data.resize(at);
        break;
    default: {
        const Bytes& other = seeds_[below(seeds_.size())];
        const std::size_t from = below(other.size() + 1);
        // Keeps data up to at and appends another seed's tail from a random point. The other seed
        // may be the same one, and an empty tail leaves a plain cut.
        data.resize(at);
        data.insert(data.end(), other.begin() + long(from), other.end());
        break;
    }
    }
}

int fuzzIterations(int standard)
{
    // The value is parsed with atoi, so a non-numeric, zero or negative setting falls back to the
    // target's standard count.
    const char* asked = std::getenv("KADRIX_FUZZ_ITERATIONS");
    const int iterations = asked ? std::atoi(asked) : 0;
    return iterations > 0 ? iterations : standard;
}

}  // namespace fuzz
