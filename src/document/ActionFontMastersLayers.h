// The glyph-level master actions, run per glyph: interpolate the shown
// master's layer, add a master's layer by interpolation, delete the shown
// master's layer, and make every layer compatible with the default master's.
// Interpolating records the master's number (-1 when an instance is shown,
// which leaves the glyph as it is) and the layer it replaces, if any.
#pragma once

#include "document/FontActions.h"

namespace vt {

class TFontMaster;

class TActionFontMastersInterpolate : public TActionBase {
public:
    using TActionBase::TActionBase;

    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
    void RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;

private:
    void interpolate(TGlyphContainer &aGlyph, TFontMaster *aMaster, QIODevice &aStream);
};

class TActionFontMastersAddLayer : public TActionBase {
public:
    using TActionBase::TActionBase;

    // Not owned.
    void SetFontMaster(TFontMaster *aMaster) { fFontMaster = aMaster; }

    // "fFontMaster" takes the master's item number.
    void DescribeFields(TActionFields &aFields) override;
    bool IncludeGlyph(TGlyphContainer &aGlyph) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
    void RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;

private:
    TFontMaster *fFontMaster = nullptr;
};

class TActionFontMastersDeleteLayer : public TActionBase {
public:
    using TActionBase::TActionBase;

    bool IncludeGlyph(TGlyphContainer &aGlyph) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
    void RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;

private:
    void deleteLayer(TGlyphContainer &aGlyph, int aPosition, QIODevice &aStream);
};

class TActionFontMastersMakeCompatible : public TActionBase {
public:
    using TActionBase::TActionBase;

    bool IncludeGlyph(TGlyphContainer &aGlyph) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
};

} // namespace vt
