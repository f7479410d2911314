#pragma once

#include <filesystem>
#include <vector>

#include "base/Result.h"

namespace mediatest {

// The sound of a movie's first audio track as a player hears it, decoded with
// libavformat and libavcodec (the encoder's priming and padding dropped as the
// file says) and mixed down to one channel.
struct MovieSound {
    double start = 0;  // when the first sample plays, in seconds
    int sampleRate = 0;
    std::vector<float> samples;
};

base::Result<MovieSound> decodeMovieSound(const std::filesystem::path& movie);

// The level of the tone of `frequency` over two of its cycles, from every
// millisecond of the sound until `until` seconds, relative to the level of a
// sine of `amplitude`.
std::vector<double> toneLevels(const MovieSound& sound, double frequency, double amplitude, double until);

// The synthetic microphone's sine as it should be heard: at `t` seconds of the
// movie, the sine of `amplitude` and `frequency` at `t + offset` seconds after
// the microphone started.
struct ExpectedTone {
    double frequency = 0;
    double amplitude = 0;
    double offset = 0;

    double at(double t) const;
};

// The sine of `frequency` heard over the 20 ms around `at` seconds.
ExpectedTone toneAround(const MovieSound& sound, double frequency, double at);

// Where, between `from` and `to` seconds, the sound best switches from one
// expected tone to the next (either may be silence, of amplitude 0), and how far
// it then is from them: the root mean square of the difference relative to the
// larger amplitude.
struct ToneSwitch {
    double at = 0;
    double misfit = 0;
};
// The largest distance, between `from` and `to` seconds, of the sound from the
// first tone before `at` and the second from then on, relative to the larger amplitude.
double largestStray(const MovieSound& sound, const ExpectedTone& before, const ExpectedTone& after, double at,
                    double from, double to);

ToneSwitch switchBetweenTones(const MovieSound& sound, const ExpectedTone& before, const ExpectedTone& after,
                              double from, double to);

}  // namespace mediatest
