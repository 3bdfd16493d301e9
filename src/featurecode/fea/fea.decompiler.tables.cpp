// The parts of the feature file that do not come from lookups: feature
// parameters, feature variations and the GDEF table.
#include "featurecode/fea/fea.decompiler.h"

#include "document/FontContainer.h"
#include "framework/ValueFormat.h"
#include "layout/FeatureParams.h"
#include "layout/FeatureVariations.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <algorithm>

namespace vt {

namespace {

// The number in a tag's last two characters, or -1.
int TagNumber(quint32 aTag)
{
    // Only the last two characters are parsed, as a decimal number: "ss07" gives 7, while "size"
    // ends in "ze", fails to parse and gives -1.
    bool ok = false;
    const int number = TagSignatureToString(aTag).right(2).toInt(&ok);
    return ok ? number : -1;
}

bool TagStarts(quint32 aTag, const char *aPrefix) { return TagSignatureToString(aTag).startsWith(QLatin1String(aPrefix)); }

} // namespace

// Writes one name statement: the keyword, a platform prefix where the language needs one, then the
// quoted and escaped string.
void TFEADecompiler::WriteNameLine(const QString &aKeyword, const TNameInfo &aName)
{
    BeginLine();
    WriteFormat(aKeyword + u' ');
    // 1033 is US English, which a name statement without a prefix already means. Other languages
    // get four hex digits: 2058 becomes "3 1 0x080A ". The upper-casing also turns the x into X,
    // so the replacement puts the small one back.
    if (aName.LanguageID != 1033)
        WriteFormat(QStringLiteral("3 1 0x%1 ").arg(aName.LanguageID, 4, 16, QLatin1Char('0')).toUpper().replace(
            QStringLiteral("3 1 0X"), QStringLiteral("3 1 0x")));
    QString text = aName.NameString;
    // Backslashes are escaped before quotes, since the quote's own escape contains a backslash. In
    // the other order a quote would end up as \005C0022.
    text.replace(u'\\', QStringLiteral("\\005C"));
    text.replace(u'"', QStringLiteral("\\0022"));
    WriteFormat(u'"' + text + QStringLiteral("\";"));
    WriteLanguageComment(aName.LanguageID);
    RequestLineEnd();
}

// Writes the parameter block that belongs inside the feature with this tag. Three kinds of tag
// have one: size, ss01 to ss20, and cv with a number from 1 up. Other tags, and features without
// stored parameters, write nothing.
void TFEADecompiler::WriteFeatureParams(quint32 aTag)
{
    TFeatureParams &params = fFeatureSet->FeatureParams();
    if (aTag == TagSignature('s', 'i', 'z', 'e')) {
        const TFeatureParamOpticalSize &size = params.OpticalSize;
        if (!size.IncludesContent())
            return;
        QString line = QStringLiteral("parameters %1 %2").arg(size.DesignSize).arg(size.SubfamilyValue);
        // The range follows only a nonzero subfamily: design size 100 with subfamily 0 gives
        // "parameters 100 0;", and with subfamily 3 and a range of 80 to 139 it gives "parameters
        // 100 3 80 139;".
        if (size.SubfamilyValue != 0)
            line += QStringLiteral(" %1 %2").arg(size.RangeStartAfter).arg(size.RangeEndAt);
        WriteLine(line + u';');
        for (int i = 0; i < size.Names.Count(); ++i)
            WriteNameLine(QStringLiteral("sizemenuname"), *size.Names.Item(i));
        return;
    }
    const int number = TagNumber(aTag);
    if (number < 0)
        return;
    if (TagStarts(aTag, "ss") && number >= 1 && number <= 20) {
        const TNameInfoList &names = params.StylisticSets.Names;
        if (!params.StylisticSets.IncludesStylisticSet(number))
            return;
        WriteLine(QStringLiteral("featureNames {"));
        IncIndent();
        // The names of all stylistic sets share one list in which NameID holds the set number, so
        // ss03 picks the entries with NameID 3.
        for (int i = 0; i < names.Count(); ++i)
            if (names.Item(i)->NameID == number)
                WriteNameLine(QStringLiteral("name"), *names.Item(i));
        DecIndent();
        WriteLine(QStringLiteral("};"));
        return;
    }
    // Variants are indexed from zero, so cv01 reads item 0. The test for number < 1 comes first
    // and keeps cv00 from asking for index -1.
    if (!TagStarts(aTag, "cv") || number < 1 || !params.CharacterVariants.IncludesCharacterVariant(number - 1))
        return;
    const TCharacterVariant &variant = params.CharacterVariants.Items[size_t(number - 1)];
    WriteLine(QStringLiteral("cvParameters {"));
    IncIndent();
    QList<const TNameInfo *> names;
    for (int i = 0; i < variant.Names.Count(); ++i)
        names << variant.Names.Item(i);
    // Sorting brings the names of one role together, so that a role opens a single block. The sort
    // is stable, which keeps the translations within a role in their stored order; it works on
    // pointers and leaves the stored list alone.
    std::stable_sort(names.begin(), names.end(), [](auto *a, auto *b) { return a->NameID < b->NameID; });
    // -1 means that no block is open yet.
    int role = -1;
    int nextParameter = 100;
    for (const TNameInfo *name : names) {
        if (name->NameID != role) {
            if (role != -1) {
                DecIndent();
                WriteLine(QStringLiteral("};"));
            }
            role = name->NameID;
            if (role == 1) {
                WriteLine(QStringLiteral("FeatUILabelNameID {"));
            } else if (role == 2) {
                WriteLine(QStringLiteral("FeatUITooltipTextNameID {"));
            } else if (role == 3) {
                WriteLine(QStringLiteral("SampleTextNameID {"));
            } else {
                // Parameter labels count by position, starting at 100, so gaps are filled with
                // dummy blocks. If the first label has NameID 102, two dummies stand for 100 and
                // 101, and nextParameter moves on to 103.
                for (; nextParameter < role; ++nextParameter) {
                    WriteLine(QStringLiteral("ParamUILabelNameID {"));
                    IncIndent();
                    WriteLine(QStringLiteral("name \"\"; # dummy"));
                    DecIndent();
                    WriteLine(QStringLiteral("};"));
                }
                nextParameter = role + 1;
                WriteLine(QStringLiteral("ParamUILabelNameID {"));
            }
            IncIndent();
        }
        WriteNameLine(QStringLiteral("name"), *name);
    }
    // The loop closes a block when the role changes, so the last one is still open here, unless
    // there were no names.
    if (role != -1) {
        DecIndent();
        WriteLine(QStringLiteral("};"));
    }
    for (quint32 character : variant.Characters)
        WriteLine(QStringLiteral("Character %1;").arg(character));
    DecIndent();
    WriteLine(QStringLiteral("};"));
}

void TFEADecompiler::WriteFeatureVariations()
{
    TOpenTypeFeatureVariationList &variations = fFeatureSet->Variations();
    if (variations.Count() == 0)
        return;
    WriteCommentHeader(QStringLiteral("Feature variations"));
    for (int v = 0; v < variations.Count(); ++v) {
        TOpenTypeFeatureVariation *variation = variations[v];
        // The variation blocks below refer to the condition set by this name, so both must use the
        // same string. An Id234 of 0 gives ConditionSet1.
        const QString name = QStringLiteral("ConditionSet%1").arg(variation->Id234() + 1);
        WriteLine(QStringLiteral("conditionset %1 {").arg(name));
        IncIndent();
        for (int c = 0; c < variation->Conditions().Count(); ++c) {
            const TVarCondition *condition = variation->Conditions()[c];
            WriteLine(QStringLiteral("%1 %2 %3;")
                          .arg(TagToString(condition->Axis()->AxisTag), FloatToStrInvariant(condition->MinValue()),
                               FloatToStrInvariant(condition->MaxValue())));
        }
        DecIndent();
        WriteLine(QStringLiteral("} %1;").arg(name));
        RequestEmptyLine();

        const TVarFeatureSubstitutions &substitutions = variation->Substitutions();
        TLookupList collected;
        quint32 runTag = 0;
        // Ends the open variation block with the lookups gathered for its tag. Clearing the list
        // keeps them out of the next block.
        const auto closeRun = [&] {
            for (TAbstractFeatureSetLookup *lookup : collected)
                WriteLine(QStringLiteral("lookup %1;").arg(LookupLabel(lookup->Name())));
            DecIndent();
            WriteLine(QStringLiteral("} %1;").arg(TagSignatureToString(runTag)));
            RequestEmptyLine();
            collected.clear();
        };
        // Neighbouring substitutions with the same tag share a block: the tags liga, liga, rclt
        // give two blocks, but liga, rclt, liga give three.
        for (int s = 0; s < substitutions.Count(); ++s) {
            const TVarFeatureSubstitution *substitution = substitutions[s];
            const quint32 tag = substitution->FeatureFrom()->Tag();
            // The run must be closed before runTag changes, because the closing line repeats the
            // old tag.
            if (s > 0 && tag != runTag)
                closeRun();
            if (s == 0 || tag != runTag) {
                runTag = tag;
                WriteLine(QStringLiteral("variation %1 %2 { # %3")
                              .arg(TagSignatureToString(tag), name, FeatureTagToDescription(tag)));
                IncIndent();
            }
            const TOpenTypeFeature *to = substitution->FeatureTo();
            // A substitution without a target feature adds no lookups, but its block is still
            // written.
            for (int k = 0; to && k < to->Lookups().Count(); ++k)
                collected.AddUnique(to->Lookups()[k]);
        }
        if (substitutions.Count() > 0)
            closeRun();
    }
}

void TFEADecompiler::WriteGDEF()
{
    // The order matches both the glyph type values counted from gotBase and the four positions of
    // GlyphClassDef.
    static const char *const kTypeNames[] = {"BASE", "LIGA", "MARK", "COMP"};
    auto *font = dynamic_cast<TFontContainer *>(fFeatureSet->Font());
    TGlyphClassList &setClasses = fFeatureSet->GlyphClasses();
    std::array<QList<int>, 4> glyphs;
    // Glyphs are gathered in ascending order, which the comparison with a sorted class below
    // relies on.
    for (int glyph = 0; font && glyph < font->GlyphCount(); ++glyph) {
        const int type = font->Items(glyph)->fOTType;
        if (type >= gotBase && type <= gotComponent)
            glyphs[size_t(type - gotBase)] << glyph;
    }
    bool tableOpen = false;
    // The table header is written with the first statement that needs it, so a font without glyph
    // types or carets gets no empty table.
    const auto openTable = [&] {
        if (tableOpen)
            return;
        RequestEmptyLine();
        WriteLine(QStringLiteral("table GDEF {"));
        IncIndent();
        tableOpen = true;
    };
    if (std::any_of(glyphs.begin(), glyphs.end(), [](const QList<int> &g) { return !g.isEmpty(); })) {
        QStringList references;
        for (int t = 0; t < 4; ++t) {
            if (glyphs[size_t(t)].isEmpty()) {
                // An empty type keeps its place between the commas; otherwise the classes after it
                // would move to the wrong type.
                references << QString();
                continue;
            }
            const QString typeName = QLatin1String(kTypeNames[t]);
            const TGlyphClass *own = setClasses.GetClassByName(typeName);
            // The copy is sorted, not the class itself, so member order does not matter for the
            // match and the class keeps its own.
            QList<int> ownGlyphs = own ? own->Glyphs() : QList<int>();
            std::sort(ownGlyphs.begin(), ownGlyphs.end());
            if (own && ownGlyphs == glyphs[size_t(t)]) {
                WriteLine(QStringLiteral("# Glyph class \"%1\" already defined").arg(own->Name()));
                references << NamedClass(*own);
                continue;
            }
            // A class of the set that holds other glyphs keeps its own
            // meaning; the glyph types get a name of their own.
            QString name = typeName;
            // Takes the first free name: if BASE and BASE1 exist, the loop stops at n = 2 with
            // BASE2.
            for (int n = 1; setClasses.GetClassByName(name); ++n)
                name = typeName + QString::number(n);
            std::unique_ptr<TGlyphClass> temporary = setClasses.AddGlyphClass(gcsGDEF, name);
            temporary->AddGlyphByIDs(glyphs[size_t(t)]);
            WriteLine(QStringLiteral("%1 = [%2];").arg(NamedClass(*temporary), MemberList(*temporary)));
            references << NamedClass(*temporary);
        }
        // Opened after the loop, so that the class definitions stand before the table and not
        // inside it.
        openTable();
        WriteLine(QStringLiteral("GlyphClassDef %1,%2,%3,%4;").arg(references[0], references[1], references[2], references[3]));
    }
    TAnchorClass *caret = nullptr;
    TAnchorClassList &anchorClasses = fFeatureSet->AnchorClasses();
    for (int i = 0; i < anchorClasses.Count() && !caret; ++i)
        if (anchorClasses[i]->Name() == QLatin1String("caret"))
            caret = anchorClasses[i];
    // Carets come from the base anchors of the class named "caret", whatever the glyph's type.
    for (int glyph = 0; caret && fFeatureSet->Font() && glyph < fFeatureSet->Font()->GlyphCount(); ++glyph) {
        const TVarAnchorSet *set = fFeatureSet->Anchors().FindAnchorSetBase(glyph, caret);
        if (!set)
            continue;
        openTable();
        const TVarAnchorLayers &layers = set->AnchorsLayers();
        QString line = QStringLiteral("LigatureCaretByPos ") + GlyphName(glyph);
        const int components = std::max(1, layers.MaxComponents());
        for (int component = 0; component < components; ++component) {
            int x = 0;
            // A component without an anchor still writes a 0, so later carets keep their position.
            // Anchors at 300 and 900 with none between give "300 0 900". A variable value is
            // written only where SameX finds no common x.
            if (!layers.ContainsAnchor(component))
                line += QStringLiteral(" 0");
            else if (layers.SameX(component, x))
                line += u' ' + QString::number(x);
            else
                line += u' ' + VariableX(layers, component);
        }
        WriteLine(line + u';');
    }
    if (tableOpen) {
        DecIndent();
        WriteLine(QStringLiteral("} GDEF;"));
    }
}

} // namespace vt
