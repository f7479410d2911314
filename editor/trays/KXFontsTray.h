#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "content/FontPackage.h"
#include "editor/CustomTextField.h"
#include "editor/trays/KXBottomTray.h"
#include "graphics/Font.h"
#include "ui/CollectionView.h"
#include "ui/Label.h"

class KXFontsTray;

class KXFontsTrayDelegate {
public:
    virtual ~KXFontsTrayDelegate() = default;
    // Always a font the system has.
    virtual void fontsTrayDidChooseFont(KXFontsTray& tray, const graphics::Font& font,
                                        const ui::IndexPath& indexPath) = 0;
};

// The fonts tray of a text box: one row of font names, each in its own face,
// the chosen one framed.
class KXFontsTray : public KXBottomTray, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    static std::shared_ptr<KXFontsTray> create(const base::Rect& frame);
    static base::Size bestFrameSize();

    std::shared_ptr<KXFontsTrayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KXFontsTrayDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::CollectionView>& fontsCollection() const { return fontsCollection_; }
    const std::vector<std::shared_ptr<FontPackage>>& fontsPackages() const { return fontsPackages_; }
    const std::optional<ui::IndexPath>& indexSelectedFont() const { return indexSelectedFont_; }
    const std::shared_ptr<CustomTextField>& activeTextField() const { return activeTextField_; }
    void setActiveTextField(std::shared_ptr<CustomTextField> textField) { activeTextField_ = std::move(textField); }

    // Frames that font and centres it in the row (none: no frame, the first font centred).
    void setSelectedFontIndex(std::optional<ui::IndexPath> indexPath);
    // The label of a cell; a font the system lacks shows in the fallback face.
    static std::shared_ptr<ui::Label> cellTitle(const std::string& title, const std::optional<graphics::Font>& font);
    // The face a text box gets for the font: its own, else the default one.
    static graphics::Font faceForFont(const Font& font);

    int numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

protected:
    explicit KXFontsTray(const base::Rect& frame);
    void initWithFrame() override;

private:
    std::shared_ptr<Font> fontAt(const ui::IndexPath& indexPath) const;

    std::weak_ptr<KXFontsTrayDelegate> delegate_;
    std::shared_ptr<ui::CollectionView> fontsCollection_;
    std::vector<std::shared_ptr<FontPackage>> fontsPackages_;
    std::optional<ui::IndexPath> indexSelectedFont_;
    std::shared_ptr<CustomTextField> activeTextField_;
};
