#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "media/CaptureConnection.h"
#include "media/SampleBuffer.h"

namespace media {

class CaptureSession;

// Where a capture session sends the samples of its inputs. A session makes one
// connection per output for the first input of the media type the output takes.
class CaptureOutput : public std::enable_shared_from_this<CaptureOutput> {
public:
    virtual ~CaptureOutput() = default;

    virtual MediaType acceptedMediaType() const = 0;
    std::vector<std::shared_ptr<CaptureConnection>> connections() const;
    // The first connection having an input port of the type; none otherwise.
    std::shared_ptr<CaptureConnection> connectionWithMediaType(MediaType type) const;

protected:
    friend class CaptureSession;

    // What the connection offers besides its stream.
    virtual CaptureConnection::Capabilities connectionCapabilities() const { return {}; }
    // Called on the input's capture thread for every sample of a connected input.
    virtual void deliver(const std::shared_ptr<const SampleBuffer>& buffer,
                         const std::shared_ptr<CaptureConnection>& connection) = 0;
    virtual void sessionDidStart() {}
    virtual void sessionDidStop() {}

    bool isConnected(const std::shared_ptr<CaptureConnection>& connection) const;

private:
    void setConnections(std::vector<std::shared_ptr<CaptureConnection>> connections);

    mutable std::mutex connectionsMutex_;
    std::vector<std::shared_ptr<CaptureConnection>> connections_;
};

}  // namespace media
