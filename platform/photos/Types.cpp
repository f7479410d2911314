#include "photos/Types.h"

#include "base/Format.h"

namespace photos {

std::string Error::description() const
{
    return base::format("Error Domain=KXPhotosErrorDomain Code=%d \"%@\"", int(code), message);
}

Error makeError(ErrorCode code, std::string message, std::string failureReason)
{
    return Error{code, std::move(message), std::move(failureReason)};
}

}  // namespace photos
