/*
 * Builds feature-language text from a whole set or one lookup, with the language's own syntax
 * supplied by overrides. WalkLookup calls the hooks in a fixed order, and the line helpers collect
 * the text in one string. Line ends and requested blank lines wait as flags until BeginLine, so
 * text can still join the current line and a requested blank line can be cancelled.
 */
#include "featurecode/decompiler.base.h"

#include "layout/FeatureSetLookup.h"
#include "model/vocabulary/FontDataTypes.chartables.h"

namespace vt {

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
} // namespace

TAbstractOpenTypeDecompiler::TAbstractOpenTypeDecompiler(TOpenTypeFeatureSet *aFeatureSet, const QString &aFontName,
                                                         const QString &aCopyright)
    : fFeatureSet(aFeatureSet), fFontName(aFontName), fCopyright(aCopyright)
{
}

QString TAbstractOpenTypeDecompiler::DecompileAll()
{
    fDecompilerMode = dmFeatureSet;
    fOutput.clear();
    DecompileSet();
    return fOutput;
}

QString TAbstractOpenTypeDecompiler::DecompileLookup(TAbstractFeatureSetLookup *aLookup)
{
    fDecompilerMode = dmLookup;
    WalkLookup(aLookup);
    return fOutput;
}

void TAbstractOpenTypeDecompiler::WalkLookup(TAbstractFeatureSetLookup *aLookup)
{
    DecompileLookupHeader(aLookup);
    // A writer that answers true replaces the whole subtable loop, its headers and ends included;
    // the lookup's end hook still runs.
    if (!DecompileLookupDirect(aLookup)) {
        const int kind = aLookup->LookupKind();
        TFeatureSetLookupSubList &subTables = aLookup->SubTables();
        for (int i = 0; i < subTables.Count(); ++i) {
            TAbstractFeatureSetLookupSub *sub = subTables[i];
            DecompileSubTableHeader(aLookup, sub, i);
            DecompileSubTableBody(kind, sub, i);
            DecompileSubTableEnd(aLookup, sub, i);
        }
    }
    DecompileLookupEnd(aLookup);
}

void TAbstractOpenTypeDecompiler::DecompileSubTableBody(int aKind, TAbstractFeatureSetLookupSub *aSub, int aIndex)
{
    switch (aKind) {
    case 1: DecompileSinglePos(aSub, aIndex); break;
    case 2: DecompilePairPos(aSub, aIndex); break;
    case 3:
    case 4:
    case 6: DecompileMarkPos(aSub, aIndex); break;
    case 5: DecompileChainContextPos(aSub, aIndex); break;
    case 7: DecompileCursivePos(aSub, aIndex); break;
    case 11: DecompileSingleSubst(aSub, aIndex); break;
    case 12: DecompileMultipleSubst(aSub, aIndex); break;
    case 13: DecompileAlternateSubst(aSub, aIndex); break;
    case 14: DecompileLigatureSubst(aSub, aIndex); break;
    case 15: DecompileChainContextSubst(aSub, aIndex); break;
    case 17: DecompileReverseChainSubst(aSub, aIndex); break;
    default: break;
    }
}

void TAbstractOpenTypeDecompiler::BeginLine()
{
    // Both flags together give two breaks, one ending the last line and one making the blank:
    // WriteLine("a"), RequestEmptyLine, WriteLine("b") puts one empty line between a and b.
    if (fPendingEmptyLine) {
        fPendingEmptyLine = false;
        fOutput += kLineBreak;
    }
    if (fPendingEndLine) {
        fPendingEndLine = false;
        fOutput += kLineBreak;
    }
    fOutput += fIndent;
}

void TAbstractOpenTypeDecompiler::WriteLine(const QString &aText)
{
    BeginLine();
    fOutput += aText;
    fPendingEndLine = true;
}

void TAbstractOpenTypeDecompiler::WriteEmptyLine()
{
    // Drops a requested blank line, as this one takes its place; otherwise two would appear.
    fPendingEmptyLine = false;
    BeginLine();
    fPendingEndLine = true;
}

void TAbstractOpenTypeDecompiler::IncIndent()
{
    ++fIndentCount;
    UpdateIndent();
}

void TAbstractOpenTypeDecompiler::DecIndent()
{
    --fIndentCount;
    UpdateIndent();
}

void TAbstractOpenTypeDecompiler::SetIndentCount(int aCount)
{
    fIndentCount = aCount;
    UpdateIndent();
}

void TAbstractOpenTypeDecompiler::UpdateIndent()
{
    // Two levels of size 2 give four characters. A negative count gives an empty indent but is
    // itself kept, so a later IncIndent still balances the extra DecIndent.
    fIndent = QString(qMax(0, fIndentCount * fIndentSize), fIndentChar);
}

void TAbstractOpenTypeDecompiler::WriteLanguageComment(int aLanguageId)
{
    // Does without BeginLine: after WriteLine the break is still pending, so the comment lands on
    // the same line.
    fOutput += QStringLiteral(" # ") + LanguageIdToName(aLanguageId);
}

} // namespace vt
