// The source's classes, prefixes and features joined into one feature
// file, compiled and merged; kerning groups and kerning as pair lookups
// per direction; the positioning features built from the anchors.
#include "formats/glyphs/GlyphsParser.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "featurecode/builder/OpenTypeFeatureBuilder.h"
#include "featurecode/compiler.thread.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// The lookup kind passed to AddLookup for kerning; in GPOS, type 2 is pair adjustment.
// readKerningDirection casts the subtables of such a lookup to TGPOSPairLookupSub without a check,
// so the number and the casts have to change together.
constexpr int kPairLookupKind = 2;
constexpr quint16 kRightToLeftFlag = 1;

// An item without the key counts as enabled. Classes, prefixes and features are all filtered
// through this before their code reaches the script.
bool isDisabled(const TGlyphsItem &aItem)
{
    TGlyphsItem *disabled = aItem.Children().Find(QStringLiteral("disabled"));
    return disabled && disabled->ValueAsBoolean();
}

// A name string of a feature file holds "\" and the quote only as escapes.
QString escapeFeatureName(const QString &aText)
{
    QString text = aText;
    // The backslash has to go first, because the replacement for the quote brings a backslash of
    // its own. In this order a"b becomes a\0022b; the other way round it would end as a\005C0022b.
    text.replace(u'\\', QStringLiteral("\\005C"));
    text.replace(u'"', QStringLiteral("\\0022"));
    return text;
}

// A "dflt" label takes the short form without a language. The others are written for platform 3,
// encoding 1 with their language number, and a language without a number is dropped.
QString featureNames(TGlyphsItem &aLabels)
{
    QString lines;
    for (const auto &label : aLabels.Children()) {
        const QString language = label->Children().ValueAsText(QStringLiteral("language"));
        const QString value = escapeFeatureName(label->Children().ValueAsText(QStringLiteral("value")));
        if (language == QLatin1String("dflt")) {
            lines += QStringLiteral("name \"%1\";\r\n").arg(value);
            continue;
        }
        const int id = GlyphsLanguageToLanguageId(language);
        // The number is padded to four hex digits, so 1033 is written as 0x0409. It is filled in
        // before the value, so a percent sign in the label's text is not searched for a marker.
        if (id >= 1)
            lines += QStringLiteral("name 3 1 0x%1 \"%2\";\r\n").arg(id, 4, 16, QLatin1Char('0')).arg(value);
    }
    return QStringLiteral("  featureNames {\r\n%1\r\n  };").arg(lines);
}

} // namespace

// Writes classes, then prefixes, then features, because feature code may use a class only after
// its definition. The script is cleared first, so a second call does not double it.
// compileFeatures reads the result, so this has to run before it.
void TGlyphsParser::buildFeatureScript()
{
    const TGlyphsItems &root = fRoot->Children();
    fFeatureScript.clear();
    const QString end = QStringLiteral("\r\n\r\n");
    if (TGlyphsItem *classes = root.Find(QStringLiteral("classes"))) {
        for (const auto &item : classes->Children()) {
            if (isDisabled(*item))
                continue;
            QString name = item->Children().ValueAsText(QStringLiteral("name"));
            // Class names in feature code begin with "@", and the source may leave it out: a class
            // Caps with the code "A B" is written as "@Caps = [A B];".
            if (!name.startsWith(u'@'))
                name.prepend(u'@');
            fFeatureScript += QStringLiteral("%1 = [%2];").arg(name, item->Children().ValueAsText(QStringLiteral("code")))
                              + end;
        }
    }
    if (TGlyphsItem *prefixes = root.Find(QStringLiteral("featurePrefixes"))) {
        for (const auto &item : prefixes->Children()) {
            if (isDisabled(*item))
                continue;
            item->Children().ValueAsText(QStringLiteral("name"));
            const QString code = item->Children().ValueAsText(QStringLiteral("code"));
            if (!code.isEmpty())
                fFeatureScript += code + end;
        }
    }
    if (TGlyphsItem *features = root.Find(QStringLiteral("features"))) {
        for (const auto &item : features->Children()) {
            if (isDisabled(*item))
                continue;
            const QString code = item->Children().ValueAsText(QStringLiteral("code"));
            // The four-letter tag stands under a different key in version 2 sources than in later
            // ones.
            const QString tag = item->Children().ValueAsText(isVersion2() ? QStringLiteral("name") : QStringLiteral("tag"));
            QString names;
            if (TGlyphsItem *labels = item->Children().Find(QStringLiteral("labels")))
                names = QStringLiteral("\r\n") + featureNames(*labels) + QStringLiteral("\r\n");
            // The three texts are filled in by one arg call, which replaces the markers in a
            // single pass. Chained calls would also replace a "%2" that happens to stand in a
            // comment of the feature's own code. The tag is used twice, since a feature block
            // repeats it at its end.
            fFeatureScript += QStringLiteral("feature %1 {%2\r\n%3\r\n} %1;").arg(tag, names, code) + end;
        }
    }
}

namespace {

// Feature code of blank lines and comments alone, as a prefix kept only as a
// note: it declares nothing, and compiling it would only report the missing
// declaration.
bool declaresNothing(const QString &aCode)
{
    // Lines may end in "\r\n"; splitting at the line feed leaves the carriage return, which
    // trimmed() takes off. An empty script splits into one empty line and so declares nothing.
    const QStringList lines = aCode.split(u'\n');
    return std::all_of(lines.begin(), lines.end(), [](const QString &aLine) {
        const QString line = aLine.trimmed();
        return line.isEmpty() || line.startsWith(u'#');
    });
}

} // namespace

// Compiles the text left by buildFeatureScript and merges the outcome into the font's feature set.
// A script that declares nothing returns early, without a message to the listener.
void TGlyphsParser::compileFeatures()
{
    if (declaresNothing(fFeatureScript))
        return;
    TFontContainer &font = *fFontContainer;
    TOpenTypeCompilerThread thread(&font.GetFeatureSet(), &font);
    thread.SetCompilerAction(caCompileScript);
    thread.SetCompilerType(dcFEA);
    thread.SetFEAPath(fPath);
    thread.SetScript(fFeatureScript);
    thread.SetIgnoreUnknownGlyphs(true);
    // Without a listener the reasons of a failed compile would be lost
    // together with every feature.
    if (fOnFeatureMessage)
        thread.SetOnMessage(fOnFeatureMessage);
    thread.ExecuteDirect();
    // Status and output are read right after ExecuteDirect, so the compile has to be finished when
    // that call returns. Without success or without an output set, nothing is merged here.
    if (thread.CompilerStatus() == csSucceeded && thread.FeatureSetOutput())
        font.GetFeatureSet().Merge(*thread.FeatureSetOutput());
}

// The glyph records must have been read, since they collect the kerning groups. The groups become
// classes of the feature set before any direction is read, because the pairs look their classes up
// by name.
void TGlyphsParser::readKerning()
{
    TOpenTypeFeatureSet &set = fFontContainer->GetFeatureSet();
    // The walk follows the list of names instead of the hash, whose order is not fixed. The
    // classes are therefore made in the order the glyph records first named them.
    for (const QString &name : std::as_const(fKernClassNames)) {
        TGlyphClass *glyphClass = set.GlyphClasses().ForceByName(name);
        for (const int glyph : fKernClasses.value(name))
            glyphClass->AddUniqueGlyphByID(glyph);
    }
    const TGlyphsItems &root = fRoot->Children();
    // Version 2 has a single kerning tree, which is read as left to right.
    if (isVersion2()) {
        if (TGlyphsItem *kerning = root.Find(QStringLiteral("kerning")))
            readKerningDirection(*kerning, false);
        return;
    }
    if (TGlyphsItem *kerning = root.Find(QStringLiteral("kerningLTR")))
        readKerningDirection(*kerning, false);
    if (TGlyphsItem *kerning = root.Find(QStringLiteral("kerningRTL")))
        readKerningDirection(*kerning, true);
}

// The tree is nested by master, first side and second side, with the value at the innermost level.
// One pair object collects the values of all masters, so each level below the master has to lead
// back to the same classes.
void TGlyphsParser::readKerningDirection(TGlyphsItem &aKerning, bool aRightToLeft)
{
    TFontContainer &font = *fFontContainer;
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TAbstractFeatureSetLookup *lookup = set.AddLookup(kPairLookupKind);
    lookup->SetName(aRightToLeft ? QStringLiteral("Kerning2") : QStringLiteral("Kerning1"));
    if (aRightToLeft)
        lookup->SetFlags(kRightToLeftFlag);
    // The order of the two subtables matters: a shaper stops at the first one that holds the pair.
    // Pairs with a single glyph on either side go into the first, so they act as exceptions to the
    // class pairs in the second.
    TGPOSPairLookupSub *subtables[2] = {
        static_cast<TGPOSPairLookupSub *>(lookup->AddSubTable(QStringLiteral("Subtable 1"))),
        static_cast<TGPOSPairLookupSub *>(lookup->AddSubTable(QStringLiteral("Subtable 2")))};
    // Format 1 lists single pairs, so a pair missing from the list falls through to the class
    // pairs of the next subtable.
    subtables[0]->SetPairPosFormat1(true);
    // The pairs made so far by their two classes, which are shared objects:
    // a search through the subtable would cost the square of the pairs.
    QHash<std::pair<TGlyphClass *, TGlyphClass *>, TGPOSPair *> pairs[2];
    TGlyphClassList &classes = set.GlyphClasses();
    // Turns a kerning key into a class. "@MMK_L_A" loses its "@" and names a class made by
    // readKerning; any other key is a glyph name. A null result makes the loops below skip the
    // entry.
    auto side = [&](const QString &aName) -> TGlyphClass * {
        if (aName.startsWith(u'@'))
            return classes.GetClassByName(aName.mid(1));
        TGlyphContainer *glyph = glyphByName(aName);
        if (!glyph)
            return nullptr;
        // Pairs hold classes on both sides, so a single glyph gets a class of its own, named after
        // the glyph.
        TGlyphClass *glyphClass = classes.ForceByName(aName);
        glyphClass->AddUniqueGlyphByID(glyph->GetGlyphIndex());
        return glyphClass;
    };
    for (const auto &byMaster : aKerning.Children()) {
        TFontMaster *master = nullptr;
        if (!font.FontMasters().FindByID(byMaster->Key(), master))
            continue;
        for (const auto &byFirst : byMaster->Children()) {
            TGlyphClass *first = side(byFirst->Key());
            if (!first)
                continue;
            for (const auto &bySecond : byFirst->Children()) {
                TGlyphClass *second = side(bySecond->Key());
                if (!second)
                    continue;
                // Halves go to the even neighbour in the default rounding mode: 12.5 gives 12 and
                // 13.5 gives 14.
                const qint16 value = qint16(std::nearbyint(bySecond->ValueAsFloat()));
                // Only a pair of two groups goes into the second subtable. "@MMK_L_A" with
                // "@MMK_R_V" gives 1, while the glyph A with "@MMK_R_V" gives 0.
                const int sub = first->Name().startsWith(QLatin1String("MMK_"))
                                        && second->Name().startsWith(QLatin1String("MMK_"))
                                    ? 1
                                    : 0;
                // A reference into the hash, null when the two classes meet for the first time;
                // the assignment below stores the new pair through it. The next master with the
                // same classes finds that pair and only adds its own value.
                TGPOSPair *&pair = pairs[sub][{first, second}];
                if (!pair) {
                    auto created = std::make_unique<TGPOSPair>(&set, first, second);
                    first->Reference();
                    second->Reference();
                    // The plain pointer is taken before the move empties the unique pointer. The
                    // subtable owns the pair from then on, and the hash only borrows it.
                    pair = created.get();
                    subtables[sub]->Items().Add(std::move(created));
                }
                TOTGPOSValue &firstValue = pair->LayersFirst().ForceMaster(master, false)->Value();
                firstValue.SetXAdvance(value);
                // In right-to-left text the glyph has to shift along with its advance, so a value
                // of -40 is written as both advance and placement.
                if (aRightToLeft)
                    firstValue.SetXPlacement(value);
                pair->LayersSecond().ForceMaster(master, false);
            }
        }
    }
    // Has to come before the count, or a lookup without pairs would still show two subtables.
    // Entries of the subtables array may point at removed objects from here on.
    lookup->RemoveEmptySubTables();
    if (lookup->SubTables().Count() == 0) {
        set.DeleteLookup(lookup);
        return;
    }
    const quint32 kern = TagSignature('k', 'e', 'r', 'n');
    set.AddLookupToFeature(kern, lookup, aRightToLeft ? 1 : 0);
    // A set without a script of that direction would keep the kerning out
    // of every feature, and an export would drop it: the default script
    // carries it then.
    for (const auto &feature : set.Features())
        if (feature->Lookups().IndexOf(lookup) >= 0)
            return;
    set.AddLookupToFeature(TagSignature('D', 'F', 'L', 'T'), kern, false, lookup);
}

// Scripts made here come after the bracket layers have registered their feature, so
// registerRuleFeatures has to run after this to reach them.
void TGlyphsParser::buildAnchorFeatures()
{
    // The builder tells marks, bases and ligatures by their OpenType types.
    fFontContainer->UpdateUsageFlags(true);
    TOpenTypeFeatureBuilder builder(*fFontContainer);
    builder.AddCursivePositioning();
    builder.AddAnchorBased();
}

} // namespace vt
