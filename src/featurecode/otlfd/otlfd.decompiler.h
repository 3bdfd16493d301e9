// TOTLFDDecompiler: a feature set, or one lookup, as text of the program's
// own feature definition language, which the OTLFD compiler reads back.
// Only the default master's values and anchors are written; the language
// has no syntax for the others.
#pragma once

#include "featurecode/decompiler.base.h"

namespace vt {

class TGlyphClass;
class TGPOSValueLayers;
class TNameInfo;
class TVarAnchorSet;

class TOTLFDDecompiler : public TAbstractOpenTypeDecompiler {
public:
    TOTLFDDecompiler(TOpenTypeFeatureSet *aFeatureSet, const QString &aFontName, const QString &aCopyright);

    // A name as the language reads it: bare when it is a plain identifier
    // and no keyword, else quoted with inner quotes doubled.
    static QString QuoteName(const QString &aName);

protected:
    void DecompileLookupEnd(TAbstractFeatureSetLookup *aLookup) override;
    void DecompileSubTableEnd(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *aSub,
                              int aIndex) override;
    void DecompileLookupHeader(TAbstractFeatureSetLookup *aLookup) override;
    void DecompileSubTableHeader(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *aSub,
                                 int aIndex) override;
    void DecompileSinglePos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompilePairPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileCursivePos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileMarkPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileChainContextPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileAlternateSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileSimpleSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileChainContextSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileReverseChainSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileSet() override;

private:
    void WriteScripts();
    void WriteClasses();
    void WriteFeatures();
    void WriteFeatureParams();
    void WriteCharacterVariant(int aNumber);
    void WriteNameLine(const TNameInfo &aName);
    void OpenBlock(const QString &aText);
    void CloseBlock();
    QString GlyphName(int aGlyph) const;
    QString ClassReference(const TGlyphClass &aClass) const;
    QString AnchorText(const TVarAnchorSet *aSet, int aComponent) const;
    static QString ValueText(const TGPOSValueLayers &aLayers, quint16 aFormat);

    bool fSubSyntaxAdded = false;
};

} // namespace vt
