/*
 * Sets or removes a colour tag on glyphs and layers, writing each old tag to a stream before
 * changing it. Prepare() must run first, as it arms fAllSame; the checks per glyph and layer can
 * then only clear it. Perform() belongs after those checks and before the first change, because it
 * may turn fTagObject into "no tag", which PerformGlyph() and PerformLayer() then apply.
 */
#include "document/ActionTagChange.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"

namespace vt {

namespace {

// No layer count is written, so loadTags() depends on the glyph having the same layers in the same
// order when the tags are read back.
void saveTags(QIODevice &aStream, const TGlyphContainer &aGlyph)
{
    aGlyph.TagObject().SaveToStream(aStream);
    for (int i = 0; i < aGlyph.Layers().Count(); ++i)
        aGlyph.Layers().Items(i)->TagObject().SaveToStream(aStream);
}

void loadTags(QIODevice &aStream, TGlyphContainer &aGlyph)
{
    aGlyph.TagObject().LoadFromStream(aStream);
    for (int i = 0; i < aGlyph.Layers().Count(); ++i)
        aGlyph.Layers().Items(i)->TagObject().LoadFromStream(aStream);
}

} // namespace

TActionTagChange::TActionTagChange(TFontContainer *aFontContainer, TActionType aActionType, TSelectionTarget aTarget)
    : TActionBase(aFontContainer, aActionType, aTarget), fTagObject(aFontContainer ? &aFontContainer->Tags() : nullptr)
{
}

void TActionTagChange::DescribeFields(TActionFields &aFields)
{
    aFields.Add(QStringLiteral("fTagObject"), [this](const QString &aText) {
        const QString text = aText.trimmed();
        bool ok = true;
        if (text == u"none") {
            fTagObject.SetTagType(ttNone);
        } else if (text.startsWith(u'#')) {
            const quint32 color = text.mid(1).toUInt(&ok, 16);
            // Six digits get full opacity: "#FF8000" has 7 characters and becomes 0xFFFF8000,
            // while "#80FF8000" keeps its own alpha of 0x80.
            if (ok)
                fTagObject.SetTagColor(text.size() == 7 ? (0xFF000000u | color) : color);
        } else {
            const int index = text.toInt(&ok);
            ok = ok && index >= 0;
            if (ok)
                fTagObject.SetTagIndex(index);
        }
        if (!ok)
            TActionFields::RaiseInvalid(QStringLiteral("fTagObject"), aText);
    });
    aFields.Bind(QStringLiteral("fToggle"), fToggle);
}

void TActionTagChange::Prepare()
{
    // A custom colour or an empty tag starts with fAllSame false, so Perform() can toggle off
    // nothing but an index tag.
    fAllSame = fTagObject.TagType() == ttIndex && fTagObject.TagIndex() >= 0;
}

void TActionTagChange::PrepareGlyph(TGlyphContainer &aGlyph)
{
    if (aGlyph.TagObject().TagIndex() != fTagObject.TagIndex())
        fAllSame = false;
}

void TActionTagChange::PrepareLayer(TGlyphLayerMaster &aLayer)
{
    if (aLayer.TagObject().TagIndex() != fTagObject.TagIndex())
        fAllSame = false;
}

bool TActionTagChange::Perform()
{
    if (fAllSame && fToggle)
        fTagObject.SetTagType(ttNone);
    return true;
}

bool TActionTagChange::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    saveTags(aStream, aGlyph);
    TGlyphLayers &layers = aGlyph.Layers();
    if (fTarget == stGlyphs) {
        aGlyph.TagObject().Assign(fTagObject);
        // Removing the glyph's tag also clears the layers' own tags; setting one leaves them as
        // they are.
        if (fTagObject.TagType() == ttNone)
            for (int i = 0; i < layers.Count(); ++i)
                layers.Items(i)->TagObject().Assign(fTagObject);
    } else {
        for (int i = 0; i < layers.Count(); ++i)
            layers.Items(i)->TagObject().Assign(fTagObject);
    }
    return true;
}

void TActionTagChange::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    aLayer.TagObject().SaveToStream(aStream);
    const int index = fTagObject.TagIndex();
    const TGlyphContainer *glyph = fFontContainer->Items(aLayer.GlyphIndex());
    // Without the test for index >= 0, equal negative indexes would count as a match and the layer
    // would not get the new tag.
    if (index >= 0 && glyph->TagObject().TagIndex() == index)
        aLayer.TagObject().SetTagType(ttNone);
    else
        aLayer.TagObject().Assign(fTagObject);
}

void TActionTagChange::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    // The current tags must be saved before loading overwrites them, or aOut would receive the
    // restored ones.
    saveTags(aOut, aGlyph);
    loadTags(aIn, aGlyph);
}

void TActionTagChange::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    aLayer.TagObject().SaveToStream(aOut);
    aLayer.TagObject().LoadFromStream(aIn);
}

} // namespace vt
