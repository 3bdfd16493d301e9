// TGlyphContainer: one glyph of a font: its name, the code points mapped to
// it (kept in step by the font's character list), its usage flags, its
// OpenType glyph type, the states an update of the font collects, and its
// layers, one per font master (with the glyph-level metric expressions and
// selections that TLayeredGlyph keeps).
#pragma once

#include "model/outlines/layers/LayeredGlyph.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include "framework/utils.exceptions.h"

namespace vt {

class TFontContainer;

// Usage flags, renewed by the font before each dispatch.
enum TGlyphContainerFlag : quint8 {
    gfOTLFGPOS, gfOTLFGSUB, gfIsCompositeGlyphMember, gfIsColorGlyphMember, gfUsedBy, gfMatch, gfUVS
};
using TGlyphContainerFlags = TEnumSet<TGlyphContainerFlag, quint8>;

enum TGlyphExportOption : quint8 {
    eoAll, eoNone, eoDesktop, eoWeb, eoReserved4, eoReserved5, eoReserved6, eoReserved7, eoReserved8
};
using TGlyphExportOptions = TEnumSet<TGlyphExportOption, quint16>;

// The OpenType glyph type of a code point from the Unicode data.
TGlyphOpenTypeType OTTypeOfCodePoint(qint64 aCodepoint);
// The production name of a code point: empty unless it is a Unicode scalar
// value outside the private use area.
QString ReleaseNameOfCodePoint(qint64 aCodepoint);

class TGlyphContainer : public TObjectEx, public TLayeredGlyph {
public:
    // A glyph that is not temporary starts in gsNew. It has no layers yet.
    TGlyphContainer(TFontContainer *aFontContainer, bool aTemporary = false);
    ~TGlyphContainer() override;

    TFontContainer *fFontContainer;
    TCharacterSelection fCodepoints;
    QString fSortName;
    TGlyphContainerStates fStates;
    int fGlyphReorderIndex = 0;
    TGlyphContainerFlags fFlags;
    int fReferenceCounter = 0;
    TGlyphOpenTypeType fOTType = gotAuto;
    int fLigaCompCount = 2;
    int fLigaCompCountCalc = 0;
    TGlyphOpenTypeType fOTTypeCalc = gotUnassigned;
    bool fHasValidationIssues = false;
    TGlyphExportOptions fExportOptions{eoAll};
    bool fAutoAttach = false;
    QString fGlyphNote;
    int fFallbackCodePoint = -1;

    const QString &Name() const { return fName; }
    // Cut at the first NUL, line feed or carriage return; a different name
    // marks the properties changed.
    void SetName(const QString &aName);
    // Stores a name without the setter's side effects (bulk renaming).
    void SetNameDirect(const QString &aName) { fName = aName; }
    // "#7 a", or "#7" without a name.
    QString DisplayName() const;

    int GetGlyphIndex() const { return fGlyphIndex; }
    int GetFirstCodePoint() const;
    // Sorts the code points in place: the lowest from U+0020 outside the
    // private use area, else the highest inside it, else a control code.
    qint32 GetPreferredCodePoint();
    QString ReleaseName() const;
    QString ReleaseNameFromComponents() const;

    TGlyphOpenTypeType OTTypeUsed() const { return fOTType == gotAuto ? fOTTypeCalc : fOTType; }
    void InitOTTypeCalc(bool aRecalculate);
    quint32 GetScript();
    bool IsUsed() const;
    // Marks the glyphs this one places with gfIsCompositeGlyphMember.
    void UpdateGlyphMemberFlags();

    // States change only through here: (states + aEnter) - aLeave.
    void ChangeStates(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave) override;
    void ResetStates();

    // TGlyphContainerLookups
    QString GlyphName() const override { return fName; }
    int GlyphIndex() const override { return fGlyphIndex; }
    TGlyphContainerStates GlyphStates() const override { return fStates; }
    qint32 PreferredCodePoint() const override;
    bool HasChangedDependancy() override;
    bool HasMemberChanges() override;
    bool AutoAttach() const override { return fAutoAttach; }

    // TLayeredGlyph
    TLayeredFont *LayeredFont() const override;

private:
    friend class TFontContainer;

    QString fName;
    int fGlyphIndex = 0; // written by the font container when it renumbers
    quint32 fScriptEnum = 0;
    bool fNameChanged = true;
    bool fAskingDependancy = false; // guards component cycles
};

} // namespace vt
