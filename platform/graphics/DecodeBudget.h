#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "base/Result.h"

namespace graphics {

// Memory that image decodes in flight may hold together. Many decodes run at once
// (a screen of thumbnails), so a thread count alone would let their bitmaps add up
// to any size; each decode reserves what it will allocate and waits for room.
// Decodes are let in in the order they asked, so a large one is not passed over
// forever by a stream of small ones, except that the main thread goes first: the
// window waits only for the decodes already running.
class DecodeBudget {
public:
    // Held for the length of one decode; gives its bytes back when it dies.
    class Reservation {
    public:
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&&) = delete;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation();

    private:
        friend class DecodeBudget;
        Reservation(DecodeBudget& budget, std::int64_t bytes) : budget_(&budget), bytes_(bytes) {}

        DecodeBudget* budget_;
        std::int64_t bytes_;
    };

    // `emptied`, when given, is called on the releasing thread each time the last
    // decode in flight ends.
    explicit DecodeBudget(std::int64_t capacity, std::function<void()> emptied = nullptr)
        : capacity_(capacity), emptied_(std::move(emptied))
    {
    }

    // The budget every decode in the process shares; once it empties, the heaps'
    // free pages go back (returnFreedMemoryOnceImageWorkRests).
    static DecodeBudget& shared();

    // Waits until the bytes fit beside the decodes in flight. TooLarge at once,
    // without waiting, for more than the whole capacity: such a decode never fits.
    // A caller that waits must hold nothing a running decode needs to finish.
    base::Result<Reservation> reserve(std::int64_t bytes);

    std::int64_t capacity() const { return capacity_; }
    std::int64_t inUse() const;
    // The most held at once since the budget was made.
    std::int64_t peak() const;
    // Decodes waiting for room.
    std::size_t waiting() const;

private:
    void release(std::int64_t bytes);

    const std::int64_t capacity_;
    const std::function<void()> emptied_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::deque<std::uint64_t> turns_;  // the waiting decodes' tickets, next first
    std::uint64_t nextTicket_ = 0;
    std::int64_t inUse_ = 0;
    std::int64_t peak_ = 0;
};

}  // namespace graphics
