/*
 * Builds a collage layout from its dictionary. The layout must pass the enabled and validity
 * checks first. Each "Cells" entry then becomes a cell, and the id, name and cells are stored only
 * once every cell has been built.
 */
#include "collage/KXCollage.h"

#include "base/Log.h"

namespace {

std::string collageNameOf(const base::Value& collageDict)
{
    const auto* name = collageDict.find("CollageName");
    return name ? name->toString() : std::string();
}

std::size_t cellCountOf(const base::Value& collageDict)
{
    const auto* cells = collageDict.find("Cells");
    // Counts 0 when "Cells" is missing or is not an array.
    return cells && cells->array() ? cells->array()->size() : 0;
}

void logInvalidCells(const base::Value& collageDict)
{
    base::log("Invalid cell number in collage: %@", collageNameOf(collageDict));
}

}  // namespace

std::shared_ptr<KXCollage> KXCollage::collageWithCollageDict(const base::Value& collageDict)
{
    std::shared_ptr<KXCollage> collage(new KXCollage());
    if (!collage->generateCollageWithCollageDictionary(collageDict))
        return nullptr;
    return collage;
}

bool KXCollage::checkCollageEnabled(const base::Value&) const
{
    return true;
}

bool KXCollage::checkCollageValidity(const base::Value& collageDict) const
{
    const auto* number = collageDict.find("CellsNumber");
    const std::int64_t n = number ? number->toInteger() : 0;
    // A missing or non-positive "CellsNumber" is refused without a log entry.
    if (n <= 0)
        return false;
    if (std::size_t(n) != cellCountOf(collageDict)) {
        logInvalidCells(collageDict);
        return false;
    }
    return true;
}

bool KXCollage::generateCollageWithCollageDictionary(const base::Value& collageDict)
{
    if (!checkCollageEnabled(collageDict) || !checkCollageValidity(collageDict))
        return false;
    std::vector<std::shared_ptr<KXCollageCell>> cells;
    // Safe to dereference because the validity check has already matched a positive count against
    // a "Cells" array.
    for (const auto& edgeArray : *collageDict.find("Cells")->array()) {
        auto cell = KXCollageCell::collageCellWithCellEdgeArray(edgeArray);
        if (!cell) {
            logInvalidCells(collageDict);
            return false;
        }
        cells.push_back(std::move(cell));
    }
    const auto* identifier = collageDict.find("CollageId");
    collageID_ = identifier ? identifier->toInteger() : 0;
    collageName_ = collageNameOf(collageDict);
    // Cells are collected in a local vector and moved in only at the end, so a refused cell leaves
    // the collage's members as they were.
    cells_ = std::move(cells);
    return true;
}
