// TActionFontGlyphsFromStream: pastes glyph data (the glyph data block of the
// glyph clipboard) into the selected glyphs, into the glyphs of the same
// names, or into new glyphs, with the chosen glyph, metrics and character
// properties. Prepare reads and checks the block (a damaged block raises
// before anything changes) and sets the selection for the destination.
//
// Record (offsets from its start, in this order: added-glyph count,
// selected-glyph block, character map or 0, added-master count,
// added-anchor-class count, added-tag count): per selected glyph its index,
// glyph stream and anchors; the character map when characters are pasted;
// then the four counts of what the paste added. Undo swaps the selected
// glyphs and the character map back and takes out the added glyphs,
// anchor classes and tags, recording them (glyph stream and anchors, class
// names, tag colour and description) for redo, which adds them again.
#pragma once

#include "document/FontActions.h"
#include "document/GlyphDataBlock.h"

#include <QByteArray>
#include <QStringList>

namespace vt {

class TActionFontGlyphsFromStream : public TActionBase {
public:
    using TActionBase::TActionBase;

    // The bytes holding the block, which starts at aOffsetStart.
    void SetStreamGlyphData(const QByteArray &aData, qint32 aOffsetStart = 0);
    void SetSameFont(bool aValue) { fSameFont = aValue; }
    void SetScale(double aValue) { fScale = aValue; }
    void SetPasteDestination(TPasteDestination aValue) { fPasteDestination = aValue; }
    void SetGlyphPropertyFlags(TGlyphPropertyFlags aValue) { fGlyphPropertyFlags = aValue; }
    void SetMetricsPropertyFlags(TMetricsPropertyFlags aValue) { fMetricsPropertyFlags = aValue; }
    void SetCharacterPropertyFlag(TCharacterPropertyFlag aValue) { fCharacterPropertyFlag = aValue; }

    // The value names of the paste options, in their order.
    static const QStringList &PasteDestinationNames();
    static const QStringList &GlyphPropertyFlagNames();
    static const QStringList &MetricsPropertyFlagNames();
    static const QStringList &CharacterPropertyFlagNames();

    // fStreamGlyphData: "@FILE" (the block's bytes) or "glyphs:NAME,..." (a
    // block of this font's glyphs, as a copy makes it).
    void DescribeFields(TActionFields &aFields) override;
    void Prepare() override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    QList<TGlyphContainer *> targets();
    void paste(TGlyphContainer &aTarget, int aDataGlyph);
    // Undo and redo alike: the selected-glyph block and the character map.
    void swapSelected(QIODevice &aIn, QIODevice &aOut);

    QByteArray fStreamGlyphData;
    bool fSameFont = false;
    double fScale = 1;
    TPasteDestination fPasteDestination = pdSelection;
    TGlyphPropertyFlags fGlyphPropertyFlags{gpType,      gpOutline, gpMask,         gpMetrics, gpExpressions,
                                            gpAnchors,   gpOutlineColor, gpActiveLayer};
    TMetricsPropertyFlags fMetricsPropertyFlags{mpLSB, mpAW, mpTSB, mpAH};
    TCharacterPropertyFlag fCharacterPropertyFlag = cpfNone;
    qint32 fGlyphCount = 0;
    qint32 fOffsetStart = 0;
    TGlyphDataBlock fBlock;
};

} // namespace vt
