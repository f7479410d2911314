#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace graphics {

// Memory that image decodes in flight may hold together. Many decodes run at once
// (a screen of thumbnails), so a thread count alone would let their bitmaps add up
// to any size; each decode reserves what it will allocate and waits for room.
class DecodeBudget {
public:
    // Held for the length of one decode; gives its bytes back when it dies.
    class Reservation {
    public:
        Reservation(DecodeBudget& budget, std::int64_t bytes) : budget_(budget), bytes_(bytes) {}
        ~Reservation() { budget_.release(bytes_); }
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;

    private:
        DecodeBudget& budget_;
        std::int64_t bytes_;
    };

    explicit DecodeBudget(std::int64_t capacity) : capacity_(capacity) {}

    // The budget every decode in the process shares.
    static DecodeBudget& shared();

    // Waits until the bytes fit beside the decodes in flight. A request above the
    // whole capacity is taken as the whole capacity: it runs, alone.
    [[nodiscard]] Reservation reserve(std::int64_t bytes);

    std::int64_t capacity() const { return capacity_; }
    std::int64_t inUse() const;
    // The most held at once since the budget was made.
    std::int64_t peak() const;

private:
    void release(std::int64_t bytes);

    const std::int64_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::int64_t inUse_ = 0;
    std::int64_t peak_ = 0;
};

}  // namespace graphics
