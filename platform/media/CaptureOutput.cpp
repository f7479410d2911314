/*
 * Keeps an output's connections behind its own mutex; reads return copies, so callers walk them
 * without holding the lock.
 */
#include "media/CaptureOutput.h"

#include <algorithm>

namespace media {

std::vector<std::shared_ptr<CaptureConnection>> CaptureOutput::connections() const
{
    std::lock_guard lock(connectionsMutex_);
    return connections_;
}

std::shared_ptr<CaptureConnection> CaptureOutput::connectionWithMediaType(MediaType type) const
{
    // Walks a snapshot, so inputPorts runs with no lock held.
    for (const auto& connection : connections())
        for (const auto& port : connection->inputPorts())
            if (port.mediaType == type)
                return connection;
    return nullptr;
}

bool CaptureOutput::isConnected(const std::shared_ptr<CaptureConnection>& connection) const
{
    const auto current = connections();
    // A null connection is never connected; matching is by pointer identity.
    return connection && std::find(current.begin(), current.end(), connection) != current.end();
}

void CaptureOutput::setConnections(std::vector<std::shared_ptr<CaptureConnection>> connections)
{
    std::lock_guard lock(connectionsMutex_);
    connections_ = std::move(connections);
}

}  // namespace media
