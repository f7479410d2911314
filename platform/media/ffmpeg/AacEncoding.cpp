#include "media/ffmpeg/AacEncoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace media::ffmpeg {

AVDictionary* configureAacEncoder(AVCodecContext& context, int sampleRate, int channels, int bitRate)
{
    context.sample_fmt = AV_SAMPLE_FMT_FLTP;
    context.sample_rate = sampleRate;
    av_channel_layout_default(&context.ch_layout, channels);
    context.bit_rate = bitRate;
    context.time_base = AVRational{1, sampleRate};
    // The two-loop coder, this FFmpeg's default, rings for tens of milliseconds
    // after a step in the sound, as where a recording starts or two scenes join.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "aac_coder", "fast", 0);
    return options;
}

}  // namespace media::ffmpeg
