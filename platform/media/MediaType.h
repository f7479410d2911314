#pragma once

namespace media {

enum class MediaType { Video, Audio };

}  // namespace media
