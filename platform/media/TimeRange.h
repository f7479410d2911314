#pragma once

#include "media/MediaTime.h"

namespace media {

// A stretch of a timeline: from start, for duration.
struct TimeRange {
    MediaTime start;
    MediaTime duration;

    static TimeRange make(MediaTime start, MediaTime duration) { return {start, duration}; }

    MediaTime end() const { return start + duration; }
    bool isValid() const { return start.isValid() && duration.isValid() && duration >= MediaTime::zero(); }
    bool isEmpty() const { return !isValid() || duration == MediaTime::zero(); }
    // The start is inside, the end is not.
    bool containsTime(MediaTime time) const { return isValid() && time >= start && time < end(); }
};

}  // namespace media
