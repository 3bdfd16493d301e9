// Combined properties: the merged view of one property over a multiple
// selection (glyphs, masters, instances, axes, axis values). A record is
// initialised, takes the value of every selected item in turn, and then tells
// whether nothing, one value, several equal values or differing values were
// added. Plain values: copied by assignment, no locking, no notification.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QString>
#include <vector>

namespace vt {

class TSingleNameList;
class TTagObject;

enum TCombinedProperty : quint8 {
    cpNone = 0,     // nothing added
    cpSingle = 1,   // one value added
    cpSame = 2,     // several values, all equal
    cpMultiple = 3, // values differ; the value is cleared to its empty form
};

struct TCombinedString {
    TCombinedProperty fCombined = cpNone;
    QString fValue;

    void Init();
    void Add(const QString &aValue);
    bool Equals(const QString &aValue) const;
    bool Equals(const TCombinedString &aValue) const;
    // True when applying the value would change nothing: differing values
    // and an untouched (empty) field, or the common value itself.
    bool IgnoreUpdate(const QString &aValue) const;
};

struct TCombinedName {
    TCombinedProperty fCombined = cpNone;
    bool fHasDefault = false;
    QString fValue;
    int fNonDefaultCount = 0;

    void Init();
    void Add(const TSingleNameList &aValue);
    // The facts of one name list: whether it holds the default language
    // (1033), its default name and how many names in other languages it holds.
    void AddName(bool aContainsDefault, const QString &aDefaultName, int aNonDefaultCount);
    bool Equals(const QString &aValue) const;
    bool IgnoreUpdate(const QString &aValue) const;
};

struct TCombinedBoolean {
    TCombinedProperty fCombined = cpNone;
    bool fValue = false;

    void Init();
    void Add(bool aValue);
    bool Equals(bool aValue) const;
};

struct TCombinedInteger {
    TCombinedProperty fCombined = cpNone;
    qint32 fValue = 0;

    void Init();
    void Add(qint32 aValue);
    bool Equals(qint32 aValue) const;
    bool Equals(const TCombinedInteger &aValue) const;
};

struct TCombinedDouble {
    TCombinedProperty fCombined = cpNone;
    double fValue = 0.0;

    void Init();
    // Compares exactly (a NaN differs from everything) ...
    void Add(double aValue);
    // ... while Equals allows 1e-7.
    bool Equals(double aValue) const;
};

struct TCombinedFixed {
    TCombinedProperty fCombined = cpNone;
    TFixedRec fValue;

    void Init();
    void Add(const TFixedRec &aValue);
    bool Equals(const TFixedRec &aValue) const;
};

struct TCombinedTag {
    TCombinedProperty fTag = cpNone;
    TTagType fTagType = ttNone;
    TAlphaColor fTagColor = 0xFF000000;
    int fTagIndex = -1;

    void Init();
    void Add(const TTagObject &aValue);
    // The facts of one tag: its type, colour and index.
    void AddTag(TTagType aType, TAlphaColor aColor, int aIndex);
};

struct TCombinedPair {
    TCombinedProperty fCombined = cpNone;
    TCombinedInteger fMain;
    TCombinedInteger fSub;

    void Init();
    void Add(qint32 aMain, qint32 aSub);
    bool Equals(qint32 aMain, qint32 aSub) const;
};

struct TCombinedPairStringInteger {
    TCombinedProperty fCombined = cpNone;
    TCombinedString fValStr;
    TCombinedInteger fValInt;

    void Init();
    void Add(const QString &aValStr, qint32 aValInt);
    bool Equals(const QString &aValStr) const;
    bool Equals(const QString &aValStr, qint32 aValInt) const;
    bool Equals(const TCombinedPairStringInteger &aValue) const;
};

struct TCombinedPanose {
    TCombinedProperty fCombined = cpNone;
    TCombinedInteger fFamilyType;
    TCombinedInteger fSerifStyle;
    TCombinedInteger fWeight;
    TCombinedInteger fProportion;
    TCombinedInteger fContrast;
    TCombinedInteger fStrokeVariation;
    TCombinedInteger fArmStyle;
    TCombinedInteger fLetterform;
    TCombinedInteger fMidline;
    TCombinedInteger fXHeight;

    void Init();
    // The record never takes cpSingle: the first PANOSE makes it cpSame.
    void Add(const TPanose &aValue);
    bool Equals(const TPanose &aValue) const;
    bool Equals(const TCombinedPanose &aValue) const;
};

using TAxesLocation = std::vector<TCombinedDouble>;

struct TCombinedGlyphProperties {
    TCombinedBoolean fInterpolated;
    TCombinedProperty fCombinedOTType = cpNone;
    TGlyphOpenTypeType fOTType = gotUnassigned;
    TCombinedTag fTagGlyph;
    TCombinedTag fTagLayer;
    TCombinedInteger fOTComp;
    TCombinedString fNote;
    TCombinedPairStringInteger fLSB;
    TCombinedPairStringInteger fRSB;
    TCombinedPairStringInteger fAW;
    TCombinedPairStringInteger fTSB;
    TCombinedPairStringInteger fBSB;
    TCombinedPairStringInteger fAH;

    void Init();
    void AddOTType(TGlyphOpenTypeType aValue);
    void AddTagGlyph(const TTagObject &aValue) { fTagGlyph.Add(aValue); }
    void AddTagLayer(const TTagObject &aValue) { fTagLayer.Add(aValue); }
};

struct TCombinedMasterProperties {
    TCombinedBoolean fInterpolated;
    TCombinedString fName;
    TCombinedBoolean fIncludeMetrics;
    TAxesLocation fAxesLocation;
    TCombinedInteger fTypoAscender, fTypoDescender, fTypoLineGap, fWinAscent, fWinDescent;
    TCombinedInteger fVertTypoAscender, fVertTypoDescender, fVertTypoLineGap, fCapHeight, fxHeight;
    TCombinedDouble fCaretSlope;
    TCombinedInteger fCaretOffset;
    TCombinedDouble fVertCaretSlope;
    TCombinedInteger fVertCaretOffset;
    TCombinedInteger fSubscriptXSize, fSubscriptYSize, fSubscriptXOffset, fSubscriptYOffset;
    TCombinedInteger fSuperscriptXSize, fSuperscriptYSize, fSuperscriptXOffset, fSuperscriptYOffset;
    TCombinedInteger fStrikeoutSize, fStrikeoutPosition, fUnderlineThickness, fUnderlinePosition;
    TCombinedInteger fGaspRange0, fGaspRange1, fGaspRange2, fGaspRange3, fGaspRange4;
    TCombinedInteger fGaspRange5, fGaspRange6, fGaspRange7, fGaspRange8, fGaspRange9;
    TCombinedInteger fAscender, fDescender, fLineGap;
    TCombinedDouble fItalicAngle;
    TCombinedString fNote;

    void Init(int aUsedAxes);
    // Grows the location to aIndex + 1 entries when needed.
    void AddAxisValue(int aIndex, double aValue);
};

struct TCombinedInstanceProperties {
    TCombinedBoolean fInclude;
    TAxesLocation fAxesLocation;
    TCombinedName fName, fNamePostscript, fNameTypographicFamily, fNameTypographicSubfamily;
    TCombinedName fNameFontFamily, fNameFontSubfamily, fNameUniqueFontID, fNameFullFontName;
    TCombinedName fNameVersion, fNameWWSFamily, fNameWWSSubfamily, fNamePostScriptCIDFindfontName;
    TCombinedName fNameCompatibleFull;
    TCombinedInteger fWeightClass;
    TCombinedInteger fWidthClass;
    TCombinedPanose fPanose;
    TCombinedPair fFamilyClass;

    void Init(int aUsedAxes);
    void AddAxisValue(int aIndex, double aValue);
};

struct TCombinedAxisProperties {
    TCombinedString fTag;
    TCombinedName fName;
    TCombinedInteger fOrdering;
    TCombinedBoolean fAxisUse;
    TCombinedBoolean fAxisHidden;
    TCombinedBoolean fAxisDiscrete;
    TCombinedString fAxisMappings;

    void Init();
};

struct TCombinedAxisValueProperties {
    TCombinedInteger fFormat;
    TCombinedName fName;
    TCombinedInteger fAxisIndex;
    TCombinedFixed fValueMin;
    TCombinedDouble fValueDefault;
    TCombinedFixed fValueMax;
    TCombinedDouble fValueLinked;
    TCombinedBoolean fElidable;
    TCombinedBoolean fOlderSiblingFont;

    void Init();
};

} // namespace vt
