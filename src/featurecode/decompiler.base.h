// TAbstractOpenTypeDecompiler: what every feature-language writer shares:
// the output text with its CR LF line handling and indentation, and the
// walk over a lookup's subtables that hands each one to the emitter of its
// kind. A line is ended only when the next one begins, so a text ends with
// a line break only when its last step wrote an empty line.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <QString>

namespace vt {

class TOpenTypeFeatureSet;
class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;

enum TDecompilerMode { dmFeatureSet, dmLookup };
enum TDecompilerOption : quint8 { doIncludeSubtableSyntax };
using TDecompilerOptions = TEnumSet<TDecompilerOption, quint8>;

class TAbstractOpenTypeDecompiler : public TObjectEx {
public:
    TAbstractOpenTypeDecompiler(TOpenTypeFeatureSet *aFeatureSet, const QString &aFontName,
                                const QString &aCopyright);

    QString DecompileAll();
    // Appends to what the writer wrote before: one writer per lookup.
    QString DecompileLookup(TAbstractFeatureSetLookup *aLookup);

    TDecompilerOptions &Options() { return fOptions; }
    QChar IndentChar() const { return fIndentChar; }
    int IndentSize() const { return fIndentSize; }
    const QString &Warnings() const { return fWarnings; }

protected:
    virtual void DecompileLookupEnd(TAbstractFeatureSetLookup *) {}
    virtual void DecompileSubTableEnd(TAbstractFeatureSetLookup *, TAbstractFeatureSetLookupSub *, int) {}
    virtual void DecompileLookupHeader(TAbstractFeatureSetLookup *) {}
    virtual void DecompileSubTableHeader(TAbstractFeatureSetLookup *, TAbstractFeatureSetLookupSub *, int) {}
    // True when the writer wrote the lookup's body itself.
    virtual bool DecompileLookupDirect(TAbstractFeatureSetLookup *) { return false; }
    virtual void DecompileSinglePos(TAbstractFeatureSetLookupSub *aSub, int aIndex) = 0;
    virtual void DecompilePairPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) = 0;
    virtual void DecompileCursivePos(TAbstractFeatureSetLookupSub *aSub, int aIndex) = 0;
    virtual void DecompileMarkPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) = 0;
    virtual void DecompileChainContextPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) = 0;
    virtual void DecompileSingleSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) { DecompileSimpleSubst(aSub, aIndex); }
    virtual void DecompileMultipleSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex)
    {
        DecompileSimpleSubst(aSub, aIndex);
    }
    virtual void DecompileAlternateSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex)
    {
        DecompileSimpleSubst(aSub, aIndex);
    }
    virtual void DecompileLigatureSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex)
    {
        DecompileSimpleSubst(aSub, aIndex);
    }
    virtual void DecompileSimpleSubst(TAbstractFeatureSetLookupSub *, int) {}
    virtual void DecompileChainContextSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) = 0;
    virtual void DecompileReverseChainSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) = 0;
    virtual void DecompileSet() = 0;

    // The lookup walk: header, each subtable to its kind's emitter, end.
    void WalkLookup(TAbstractFeatureSetLookup *aLookup);
    // One subtable to the emitter of its lookup kind; a kind without one
    // (unknown, 0) writes nothing.
    void DecompileSubTableBody(int aKind, TAbstractFeatureSetLookupSub *aSub, int aIndex);

    void BeginLine();
    void WriteLine(const QString &aText);
    void WriteEmptyLine();
    void WriteFormat(const QString &aText) { fOutput += aText; }
    void RequestEmptyLine() { fPendingEmptyLine = true; }
    void CancelEmptyLine() { fPendingEmptyLine = false; }
    void RequestLineEnd() { fPendingEndLine = true; }
    void IncIndent();
    void DecIndent();
    void SetIndentCount(int aCount);
    // " # " and the display name of a Windows language ID.
    void WriteLanguageComment(int aLanguageId);
    void ClearOutput() { fOutput.clear(); }
    const QString &OutputText() const { return fOutput; }

    TDecompilerOptions fOptions;
    TOpenTypeFeatureSet *fFeatureSet;
    TDecompilerMode fDecompilerMode = dmFeatureSet;
    QString fFontName;
    QString fCopyright;
    QString fIndent;
    QChar fIndentChar = u' ';
    int fIndentCount = 0;
    int fIndentSize = 2;
    bool fPendingEmptyLine = false;
    bool fPendingEndLine = false;
    QString fWarnings;

private:
    void UpdateIndent();

    QString fOutput;
};

} // namespace vt
