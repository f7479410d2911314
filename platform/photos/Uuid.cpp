#include "photos/Uuid.h"

#include <QUuid>

namespace photos {
namespace {

const QUuid kNamespace("{6f3c1c2e-63b5-4c55-9a57-3f5d0e0b8a41}");

std::string phoneForm(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

}  // namespace

std::string makeUuid()
{
    return phoneForm(QUuid::createUuid());
}

std::string uuidForName(const std::string& name)
{
    return phoneForm(QUuid::createUuidV5(kNamespace, QByteArray::fromStdString(name)));
}

}  // namespace photos
