#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The letter that starts every item name of a package: the title's first
// character, upper-cased; empty for an empty title.
std::string packageLetter(const std::string& title);

// "C3": the package letter and the 1-based position.
std::string itemName(const std::string& letter, int position);

// The names a catalogue forms from a stem for positions 1 to count, with a
// format taking the stem and the position ("%@_Pack_%d"). None for a count of 0 or less.
std::vector<std::string> formedNames(std::string_view format, const std::string& stem, int count);

// One item per image name, in order: make(n, itemName) with the item names
// formed from the title's letter and the 1-based position.
template <class Item, class Make>
std::vector<std::shared_ptr<Item>> makeItems(const std::vector<std::string>& imageNames, const std::string& title,
                                             Make make)
{
    const std::string letter = packageLetter(title);
    std::vector<std::shared_ptr<Item>> items;
    items.reserve(imageNames.size());
    for (std::size_t i = 0; i < imageNames.size(); ++i)
        items.push_back(make(imageNames[i], itemName(letter, int(i) + 1)));
    return items;
}

}  // namespace content
