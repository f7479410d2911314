#include "content/ItemNaming.h"

#include <cctype>

#include "base/Format.h"

namespace content {

namespace {

// Bytes of the UTF-8 sequence that a lead byte starts (a stray byte counts alone).
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace

std::string packageLetter(const std::string& title)
{
    if (title.empty())
        return {};
    const auto lead = static_cast<unsigned char>(title.front());
    if (lead < 0x80)
        return std::string(1, char(std::toupper(lead)));
    return title.substr(0, sequenceLength(lead));
}

std::string itemName(const std::string& letter, int position)
{
    return base::format("%@%d", letter, position);
}

std::vector<std::string> formedNames(std::string_view format, const std::string& stem, int count)
{
    std::vector<std::string> names;
    for (int position = 1; position <= count; ++position)
        names.push_back(base::format(format, stem, position));
    return names;
}

}  // namespace content
