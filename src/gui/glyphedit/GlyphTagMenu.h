// TGlyphTagMenu: the tag submenu of the glyph window's context menu:
// "(None)", the items of the font's first tags and "Custom...". Each item
// carries its tag value as data, -1 for "(None)" and "Custom...". When the
// submenu opens, the items whose value is an entry of the font's tag list
// take that entry's description and show which tag the active layer has.
#pragma once

#include <QMenu>

#include <functional>

namespace vt {

class TTagSettings;

class TGlyphTagMenu : public QMenu {
    Q_OBJECT
public:
    explicit TGlyphTagMenu(QWidget *aParent);

    // The five items "Tag" with the values 0 to 4 and the shortcuts Ctrl+1
    // to Ctrl+5, before the separator above "Custom..."; once.
    void AddTagItems();
    // aLayerTag: the index tag of the active layer, -1 for none.
    void Refresh(const TTagSettings &aTags, int aLayerTag);

    // The tag value of the item chosen; "(None)" passes -1.
    std::function<void(int aTag)> OnTag;
    std::function<void()> OnCustom;

private:
    QAction *NewTagItem(const QString &aCaption, int aTag);

    bool fTagItemsAdded = false;
};

} // namespace vt
