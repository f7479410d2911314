#include "photos/FetchOptions.h"

#include <QString>

namespace photos {

// Case folding as the phone's "[c]" does it, for any script.
bool TitlePredicate::matches(const std::string& candidate) const
{
    if (!ignoringCase)
        return candidate == title;
    return QString::fromStdString(candidate).compare(QString::fromStdString(title), Qt::CaseInsensitive) == 0;
}

}  // namespace photos
