// TVOLTDecompiler: a feature set, or one lookup, as a VOLT project text.
// VOLT knows one subtable per lookup, carries a contextual lookup's
// substitution inline and has no y advance, so the writer splits lookups
// into one per subtable, derives their names, inlines what contextual
// lookups apply and writes a refusal line where the text cannot say what
// the set holds. Class names are made unique ignoring case for the run and
// restored afterwards.
#pragma once

#include "featurecode/decompiler.base.h"

#include <QStringList>

namespace vt {

class TContextRule;
class TGlyphClass;
class TGlyphClassReferenceList;
class TGSUBSimpleItem;
class TGPOSValueLayers;

class TVOLTDecompiler : public TAbstractOpenTypeDecompiler {
public:
    TVOLTDecompiler(TOpenTypeFeatureSet *aFeatureSet, const QString &aFontName, const QString &aCopyright);

protected:
    bool DecompileLookupDirect(TAbstractFeatureSetLookup *aLookup) override;
    void DecompileSubTableHeader(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *aSub,
                                 int aIndex) override;
    void DecompileSubTableEnd(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *aSub,
                              int aIndex) override;
    void DecompileSinglePos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompilePairPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileCursivePos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileMarkPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileChainContextPos(TAbstractFeatureSetLookupSub *, int) override {}
    void DecompileAlternateSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileSimpleSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileChainContextSubst(TAbstractFeatureSetLookupSub *, int) override {}
    void DecompileReverseChainSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileSet() override;

private:
    void WriteGlyphs();
    void WriteScripts();
    void WriteLanguageSystem(const QString &aName, const QString &aTag, const class TOpenTypeFeatureLanguage &aLanguage);
    void WriteGroups();
    void WriteLookups();
    void WriteAnchors();
    // The VOLT lookups a contextual lookup splits into, written when
    // aWrite, else only named.
    QStringList WalkContextual(TAbstractFeatureSetLookup *aLookup, bool aWrite);
    QString ContextualName(TAbstractFeatureSetLookup *aLookup, int aSubTable, const TContextRule &aRule);
    void WriteContext(const TContextRule &aRule, bool aException);
    void WriteInlineLookup(const TContextRule &aRule);
    bool ReachedInline(const TGSUBSimpleItem &aItem) const;
    // Some item of a simple substitution is reached by the inline input.
    bool Reaches(TAbstractFeatureSetLookupSub &aSub) const;
    // The names a feature refers to for one lookup.
    QStringList VoltNames(TAbstractFeatureSetLookup *aLookup);
    QString SubTableName(TAbstractFeatureSetLookup *aLookup, int aIndex);
    QString Options(const TAbstractFeatureSetLookup &aLookup);
    QString Quote(const QString &aName);
    QString Reference(const TGlyphClass &aClass);
    QString ValueRecord(const TGPOSValueLayers &aLayers);
    // The lines of one statement, or the refusals of the names it could
    // not carry instead of them; then the notes its values left.
    void Emit(const QStringList &aLines);
    void Refuse(const QString &aText) { WriteLine(aText); }

    int fSubIndex = 0;
    // The input of the contextual rule whose substitution is being written
    // inline; nil elsewhere.
    const TGlyphClassReferenceList *fInlineInput = nullptr;
    QStringList fOrgClassNames;
    QStringList fBadNames;
    QStringList fNotes;
};

} // namespace vt
