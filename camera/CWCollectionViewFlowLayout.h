#pragma once

#include <memory>

#include "ui/CollectionViewFlowLayout.h"

// The album grid's layout: square items of 79 points a point apart, four to a
// 319-point row, scrolling down. The collection view lays it out again
// whenever its size changes.
class CWCollectionViewFlowLayout : public ui::CollectionViewFlowLayout {
public:
    static std::shared_ptr<CWCollectionViewFlowLayout> create();

private:
    CWCollectionViewFlowLayout();
};
