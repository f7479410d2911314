#pragma once

#include <memory>

#include "base/Error.h"

namespace gpu {

class Framebuffer;

// Something that takes frames: a filter or a group. A frame arrives in two steps,
// as from the pipeline's sources: every target is handed its framebuffer first,
// then each is told the frame is ready. A filter of several inputs renders once
// every input has had its frame.
class Input {
public:
    virtual ~Input() = default;

    // The input index the next source added without an index will feed.
    virtual int nextAvailableInputIndex() const = 0;
    virtual void setInputConnected(int index, bool connected) = 0;
    virtual void setInputFramebuffer(std::shared_ptr<Framebuffer> framebuffer, int index) = 0;
    virtual void newFrameReady(int index) = 0;
    // The frame for this input could not be made; the cause goes on downstream
    // in its place, so whatever captures the end of the chain can tell why.
    virtual void frameFailed(int index, const base::Error& error) = 0;
};

}  // namespace gpu
