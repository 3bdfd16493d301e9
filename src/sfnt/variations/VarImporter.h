// TVarImporter: reads a font's variation tables into its font container's
// variation model: axes and named instances (fvar), axis value maps (avar),
// style attributes (STAT), every glyph's outline deltas (gvar), font-wide
// metric deltas (MVAR) and, for CFF2 fonts, advance deltas (HVAR, VVAR).
// InstantiateMasters then creates the masters the deltas describe and gives
// every glyph its master layers.
//
// Each LoadFromStream… routine takes the table's raw bytes (offsets count
// from the first byte) and runs only for a table the font has, in this order:
//   LoadFromStreamFvar (first: the axes must exist before anything else),
//   LoadFromStreamGvar (needs the glyphs' default outlines),
//   LoadFromStreamAvar, LoadFromStreamSTAT, LoadFromStreamMVAR,
//   InstantiateMasters,
//   then, only for a font with a CFF2 table (whose outlines gave every glyph
//   its master layers), LoadFromStreamHVAR and LoadFromStreamVVAR.
// Bad data raises FontException or EVARException; either ends the import of
// the variation data.
#pragma once

#include "sfnt/variations/GlyphVariations.h"

#include "framework/utils.exceptions.h"
#include "model/variations/ItemVariationStore.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace vt {

class TFontContainer;
class TByteReader;

// The exception of the variation table readers and writers.
VT_DECLARE_EXCEPTION(EVARException, Exception);

class TVarImporter : public TObjectEx {
public:
    VT_LOG_TAG("VarImporter")

    explicit TVarImporter(TFontContainer &aFontContainer);

    void LoadFromStreamFvar(const QByteArray &aTable);
    void LoadFromStreamAvar(const QByteArray &aTable);
    void LoadFromStreamGvar(const QByteArray &aTable);
    void LoadFromStreamSTAT(const QByteArray &aTable);
    void LoadFromStreamMVAR(const QByteArray &aTable);
    void LoadFromStreamHVAR(const QByteArray &aTable);
    void LoadFromStreamVVAR(const QByteArray &aTable);
    // aMastersMade, when given, is called once every master the deltas
    // describe exists, before the glyphs' layers are made: from then on other
    // work may add masters of its own, after them, while the layers are made.
    void InstantiateMasters(const std::function<void()> &aMastersMade = {});

    const TGlyphVariations &GlyphVariations() const { return fGlyphVariations; }
    const TMVValueRecords &ValueRecords() const { return fValueRecords; }
    // The warnings logged so far, for callers that report them.
    const QStringList &Warnings() const { return fWarnings; }

protected:
    TExceptionClass ExceptionClass() const override { return &ThrowAs<EVARException>; }

private:
    enum class TAdvanceKind { horizontal, vertical };
    void Warn(const QString &aText);
    void LoadAdvanceVariations(const QByteArray &aTable, TAdvanceKind aKind);

    TFontContainer &fFontContainer;
    TGlyphVariations fGlyphVariations;
    TMVValueRecords fValueRecords;
    TItemVariationStore fItemVariationStore;
    QStringList fWarnings;
};

} // namespace vt
