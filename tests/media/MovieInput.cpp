/*
 * Opens a movie with libavformat and reads its stream information, giving an I/O error when the
 * file does not open and an invalid-data error when its streams cannot be read.
 */
#include "media/MovieInput.h"

namespace mediatest {

base::Result<MovieInput> openMovie(const std::filesystem::path& movie)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, movie.string().c_str(), nullptr, nullptr) < 0)
        return base::Error::make(base::ErrorCode::Io, "%@ cannot be opened", movie.string());
    MovieInput input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return base::Error::make(base::ErrorCode::Invalid, "%@ cannot be read", movie.string());
    return input;
}

}  // namespace mediatest
