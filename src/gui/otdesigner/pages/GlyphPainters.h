// The four row painters of the designer's lists: single glyphs, single
// glyph classes, kerning pairs and substitutions. Each asks its owner through
// its event what a row shows; a row the owner does not answer is drawn with
// its background only.
#pragma once

#include "gui/otdesigner/pages/GlyphPainter.h"

#include <functional>

namespace vt {

class TGPOSPair;
class TGlyphClassReferenceList;
class TOTGPOSValue;

namespace otdesigner {

class TListBoxGlyphPainterSingle;
class TListBoxGlyphPainterSingleGroup;
class TListBoxGlyphPainterPairGroup;
class TListBoxGlyphPainterSubSingle;

using TOnListBoxGlyphPainterGetSingle =
    std::function<void(TListBoxGlyphPainterSingle &, int, TGlyphContainer *&, TOTGPOSValue *&, bool &)>;
using TOnListBoxGlyphPainterGetSingleGroup =
    std::function<void(TListBoxGlyphPainterSingleGroup &, int, TGlyphClass *&, bool &)>;
using TOnListBoxGlyphPainterGetPairGroup =
    std::function<void(TListBoxGlyphPainterPairGroup &, int, TGPOSPair *&, bool &, bool &)>;
using TOnListBoxGlyphPainterGetSubSingle = std::function<void(
    TListBoxGlyphPainterSubSingle &, int, TGlyphClassReferenceList *&, TGlyphClassReferenceList *&, bool &, bool &)>;

// One glyph and its name; without an event the row is a glyph index.
class TListBoxGlyphPainterSingle : public TAbstractGlyphPainter {
public:
    using TAbstractGlyphPainter::TAbstractGlyphPainter;
    TOnListBoxGlyphPainterGetSingle OnGetSingle;

protected:
    QString GetItemHint(int aIndex) override;
    void DrawItemCaption(int aIndex, int aRowHeight) override;
    void DrawItemGlyphs(int aIndex, bool aSelected, QSize aSize) override;
    void FetchItem(int aIndex) override;
    bool MatchesKey(int aIndex, QChar aCharacter) override;

private:
    TGlyphContainer *fGlyph = nullptr;
    TOTGPOSValue *fValue = nullptr;
};

// The first glyph of a class and the class's display name.
class TListBoxGlyphPainterSingleGroup : public TAbstractGlyphPainter {
public:
    using TAbstractGlyphPainter::TAbstractGlyphPainter;
    TOnListBoxGlyphPainterGetSingleGroup OnGetSingleGroup;

protected:
    QString GetItemHint(int aIndex) override;
    void DrawItemCaption(int aIndex, int aRowHeight) override;
    void DrawItemGlyphs(int aIndex, bool aSelected, QSize aSize) override;
    void FetchItem(int aIndex) override;
    bool MatchesKey(int aIndex, QChar aCharacter) override;

private:
    TGlyphClass *fGroup = nullptr;
};

// The first glyphs of a pair's classes set as kerned, coloured by the
// kerning amount, and both class names.
class TListBoxGlyphPainterPairGroup : public TAbstractGlyphPainter {
public:
    using TAbstractGlyphPainter::TAbstractGlyphPainter;
    TOnListBoxGlyphPainterGetPairGroup OnGetPairGroup;

protected:
    QString GetItemHint(int aIndex) override;
    void DrawItemCaption(int aIndex, int aRowHeight) override;
    void DrawItemGlyphs(int aIndex, bool aSelected, QSize aSize) override;
    void FetchItem(int aIndex) override;
    bool MatchesKey(int aIndex, QChar aCharacter) override;

private:
    TGPOSPair *fGPOSPair = nullptr;
    bool fRTL = false;
};

// The kerning amount a pair shows: the first value's x advance when the
// pair is plain kerning in its direction, else 0.
int PairKerningAmount(const TOTGPOSValue &aFirst, const TOTGPOSValue &aSecond, bool aRTL);
// Red for 0, dark green below, dark blue above.
TAlphaColor PairKerningColor(int aAmount);

// Input glyphs, an arrow and output glyphs, by the GSUB lookup kind.
class TListBoxGlyphPainterSubSingle : public TAbstractGlyphPainter {
public:
    using TAbstractGlyphPainter::TAbstractGlyphPainter;
    TOnListBoxGlyphPainterGetSubSingle OnGetSubSingle;
    // 11 single, 12 multiple, 13 alternate, 14 ligature.
    int fLookupType = 11;

protected:
    QString GetItemHint(int aIndex) override;
    void DrawItemCaption(int aIndex, int aRowHeight) override;
    void DrawItemGlyphs(int aIndex, bool aSelected, QSize aSize) override;
    void FetchItem(int aIndex) override;
    bool MatchesKey(int aIndex, QChar aCharacter) override;

private:
    // The two lines of text; aHint reads "<delete>" for a multiple
    // substitution to nothing.
    std::pair<QString, QString> Texts(bool aHint) const;
    void DrawClasses(const QList<TGlyphClass *> &aClasses, int &aX, int aRowHeight);
    void DrawArrow(int &aX, int aRowHeight);

    TGlyphClassReferenceList *fGlyphClassRef1 = nullptr;
    TGlyphClassReferenceList *fGlyphClassRef2 = nullptr;
    bool fRightToLeft = false;
    int fOffsetX = 0;
};

} // namespace otdesigner
} // namespace vt
