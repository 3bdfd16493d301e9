// The colour actions of glyphs, each recording per glyph what it replaces
// and swapping it back on undo:
// - TActionGlyphCOLRtoSVG: the colour layers become the glyph's SVG document
//   (current palette, stroke units per em / 32); record: the SVG document.
// - TActionGlyphDecolorize: colour layers and SVG document go (glyphs
//   without colour are left out); record: colour layers, SVG document.
// - TActionGlyphColorize: the glyph becomes its own one colour layer with the
//   font's current palette entry; record: colour layers, SVG document.
// - TActionGlyphColorSVGFromStream: the SVG document becomes fStream's bytes;
//   record: the SVG document.
#pragma once

#include "document/FontActions.h"

#include <QByteArray>

namespace vt {

class TActionGlyphCOLRtoSVG : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetSingleLine(bool aValue) { fSingleLine = aValue; }
    void DescribeFields(TActionFields &aFields) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;

private:
    bool fSingleLine = false;
};

class TActionGlyphDecolorize : public TActionBase {
public:
    using TActionBase::TActionBase;

    bool IncludeGlyph(TGlyphContainer &aGlyph) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
};

class TActionGlyphColorize : public TActionBase {
public:
    using TActionBase::TActionBase;

    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
};

class TActionGlyphColorSVGFromStream : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetStream(const QByteArray &aDocument) { fStream = aDocument; }
    // fStream: the SVG document's text.
    void DescribeFields(TActionFields &aFields) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;

private:
    QByteArray fStream;
};

} // namespace vt
