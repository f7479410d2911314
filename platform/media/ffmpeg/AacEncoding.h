#pragma once

struct AVCodecContext;
struct AVDictionary;

namespace media::ffmpeg {

// Sets up an AAC encoder's context as every AAC encoder of the program is set
// up (planar float samples, the channels' default layout, a time base of one
// sample) and answers the options to open it with, the caller's to free.
AVDictionary* configureAacEncoder(AVCodecContext& context, int sampleRate, int channels, int bitRate);

}  // namespace media::ffmpeg
