#pragma once

#include <QIODevice>

#include "graphics/EncodedSource.h"

namespace graphics {

// An encoded source as a read-only Qt device, so that Qt's image reader reads a
// file as it decodes instead of from a copy of it.
class SourceDevice : public QIODevice {
public:
    explicit SourceDevice(EncodedSource source);

    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    EncodedSource source_;
};

}  // namespace graphics
