// TUsedByForm ("Used By"): every glyph of the font that uses one of the given
// glyphs as a component in any of its layers, once each; the picked glyph is
// what the caller selects. Only the glyphs' "used by" marks are touched, so
// the other marks other commands keep on the glyphs survive the dialog.
// Each row shows the glyph at the font's current layer, its index and its
// name.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QFontMetrics;
class QListWidget;
class QListWidgetItem;

namespace vt {
class TFontContainer;
}

namespace vt::dialogs {

// aText cut from its end, a character at a time, until it is at most aWidth
// pixels wide in aMetrics.
QString ShortenedToWidth(const QString &aText, const QFontMetrics &aMetrics, int aWidth);

class TUsedByForm : public TKVBaseForm {
    Q_OBJECT
public:
    TUsedByForm(QWidget *aOwner, TFontContainer &aFont);

    void Initialize(const QList<int> &aSelectedGlyphList);
    // The picked glyph's index; -1 when none.
    int NewSelectedGlyph() const { return fNewSelectedGlyph; }

    QListWidget *lbGlyphs;

private:
    void ItemClicked(QListWidgetItem *aItem);

    TFontContainer &fFontContainer;
    int fNewSelectedGlyph = -1;
};

} // namespace vt::dialogs
