#pragma once

// Told when a row's download button is tapped.
class PurchasePackageCellDelegate {
public:
    virtual ~PurchasePackageCellDelegate() = default;
    virtual void downloadItemAtRow(int row) = 0;
};
