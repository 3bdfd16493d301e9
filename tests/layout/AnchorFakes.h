// A variable test font for the anchor store: one weight axis with a default
// master at 0 and a bold master at 1, glyph types and ligature component
// counts set per glyph, and the glyphs whose anchors were reported changed.
#pragma once

#include "LayoutFakes.h"

#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"
#include "model/variations/ItemVariationStore.h"

#include <QBuffer>
#include <QMap>

namespace vt::test {

class TAnchorFont : public TFakeFont {
public:
    TAnchorFont()
    {
        AddAxis("wght", 100, 400, 900);
        fRegular = fMasters.AddDefault();
        fBold = fMasters.AddMaster(TVarTuple{1.0});
    }
    TFontMasters *Masters() const override { return const_cast<TFontMasters *>(&fMasters); }
    TGlyphOpenTypeType OTTypeUsed(int g) const override { return fTypes.value(g, gotBase); }
    int LigaCompCountUsed(int g) const override { return fComponents.value(g, 1); }
    void AnchorsChanged(int g) override { fChanged << g; }
    TItemVariationStore *ItemVariationStore() const override { return fHasStore ? &fStore : nullptr; }

    TFontMasters fMasters{fAxes};
    TFontMaster *fRegular;
    TFontMaster *fBold;
    QMap<int, TGlyphOpenTypeType> fTypes;
    QMap<int, int> fComponents;
    QList<int> fChanged;
    bool fHasStore = false;
    mutable TItemVariationStore fStore;
};

template <class Write>
QByteArray Written(Write aWrite)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    aWrite(buffer);
    return buffer.data();
}

template <class Read>
void ReadFrom(const QByteArray &aBytes, Read aRead)
{
    QByteArray copy = aBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    aRead(buffer);
}

} // namespace vt::test
