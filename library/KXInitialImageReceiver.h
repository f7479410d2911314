#pragma once

#include <memory>

#include "common/LibraryIdentifier.h"
#include "graphics/Image.h"

// The screen a chosen photo is handed to through the segue "presentEditor": the
// editor takes the upright photo and, when the photo came from the library, its identifier.
class KXInitialImageReceiver {
public:
    virtual ~KXInitialImageReceiver() = default;
    virtual void setInitialImage(std::shared_ptr<graphics::Image> image) = 0;
    virtual void setInitialImageIdentifier(const LibraryIdentifier& identifier) = 0;
};
