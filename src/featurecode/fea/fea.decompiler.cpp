#include "featurecode/fea/fea.decompiler.h"

#include "document/utils.loop.h"
#include "featurecode/fea/fea.ranges.h"
#include "featurecode/fea/fea.tokenizer.h"
#include "framework/System.h"
#include "framework/ValueFormat.h"
#include "layout/AnchorClasses.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QDateTime>

#include <algorithm>

namespace vt {

namespace {

constexpr quint32 kTagDFLT = TagSignature('D', 'F', 'L', 'T');
constexpr quint32 kTagLatn = TagSignature('l', 'a', 't', 'n');
constexpr quint32 kTagAalt = TagSignature('a', 'a', 'l', 't');

// All other scripts share rank 2, so LanguageSystemBefore goes on to compare their tags.
int ScriptGroup(quint32 aScript) { return aScript == kTagDFLT ? 0 : aScript == kTagLatn ? 1 : 2; }

// 'DFLT' first, 'latn' second, then by tag; within a script the default
// language (tag 0) first, then by tag.
bool LanguageSystemBefore(quint32 aScriptA, quint32 aLanguageA, quint32 aScriptB, quint32 aLanguageB)
{
    if (aScriptA != aScriptB) {
        const int groupA = ScriptGroup(aScriptA);
        const int groupB = ScriptGroup(aScriptB);
        // For example, 'cyrl' comes after 'latn' although its letters sort first: ranks 2 and 1
        // decide before the tags are looked at.
        return groupA != groupB ? groupA < groupB : TagBefore(aScriptA, aScriptB);
    }
    return TagBefore(aLanguageA, aLanguageB);
}

QString LanguageText(quint32 aLanguage)
{
    // Tags are padded with blanks to four characters, so 'TRK ' is written as TRK.
    return aLanguage == 0 ? QStringLiteral("dflt") : TagSignatureToString(aLanguage).trimmed();
}

QString LanguageDescription(quint32 aLanguage)
{
    return aLanguage == 0 ? QStringLiteral("default") : LanguageTagToDescription(aLanguage);
}

bool IsVerticalFeature(quint32 aTag)
{
    // In a feature file a lone number used as a value adjusts the vertical advance in these four
    // features and the horizontal advance elsewhere.
    return aTag == TagSignature('v', 'h', 'a', 'l') || aTag == TagSignature('v', 'p', 'a', 'l') ||
           aTag == TagSignature('v', 'k', 'r', 'n') || aTag == TagSignature('v', 'a', 'l', 't');
}

void SortTagsByText(QList<quint32> &aTags)
{
    // Tags that differ only in case count as equal and keep the order they came in.
    std::stable_sort(aTags.begin(), aTags.end(), [](quint32 a, quint32 b) {
        return TagSignatureToString(a).compare(TagSignatureToString(b), Qt::CaseInsensitive) < 0;
    });
}

QString TagListText(const QList<quint32> &aTags)
{
    QStringList texts;
    for (quint32 tag : aTags)
        texts << TagSignatureToString(tag);
    return texts.join(QStringLiteral(", "));
}

} // namespace

// Finds the entry of this script and language or adds it, so repeated calls for one pair return
// the same entry. The returned pointer stays valid while the list grows or is sorted, because the
// list holds owning pointers and not the entries themselves.
TScriptLanguageUsage *TFeatureUsage::Force(quint32 aScript, quint32 aLanguage)
{
    for (const auto &usage : fUsageList)
        if (usage->fScript == aScript && usage->fLanguage == aLanguage)
            return usage.get();
    auto usage = std::make_unique<TScriptLanguageUsage>();
    usage->fScript = aScript;
    usage->fLanguage = aLanguage;
    usage->fIsDefault = aLanguage == 0;
    return fUsageList.emplace_back(std::move(usage)).get();
}

TFEADecompiler::TFEADecompiler(TOpenTypeFeatureSet *aFeatureSet, const QString &aFontName, const QString &aCopyright)
    : TAbstractOpenTypeDecompiler(aFeatureSet, aFontName, aCopyright)
{
    fIndentChar = u' ';
    fIndentSize = 4;
}

TFEADecompiler::~TFEADecompiler() = default;

// A name that equals a keyword, in whatever case, gets a leading backslash, which makes feature
// file compilers read it as a name. Other names lose blanks and control characters at both ends,
// and their inner blanks become underscores: " my glyph " turns into "my_glyph". A name made of
// blanks alone gives an empty text.
QString TFEADecompiler::EscapeName(const QString &aName)
{
    const QString lower = aName.toLower();
    for (int i = 0; i < fea::kFEAKeywordCount; ++i)
        if (lower == FEAKeywordText(TFEAKeyword(i)).toLower())
            return u'\\' + aName;
    int first = 0;
    int last = int(aName.size()) - 1;
    while (first <= last && aName[first].unicode() <= 32)
        ++first;
    while (last >= first && aName[last].unicode() <= 32)
        --last;
    QString result = aName.mid(first, last - first + 1);
    result.replace(u' ', u'_');
    return result;
}

// Stricter than EscapeName: whatever is not an ASCII letter, a digit, an underscore, a dot or a
// hyphen becomes an underscore, so "Kern (caps)" gives "Kern__caps_".
QString TFEADecompiler::LookupLabel(const QString &aName)
{
    QString label = EscapeName(aName);
    // A leading backslash is the keyword escape and must survive, so the check starts behind it.
    for (qsizetype i = label.startsWith(u'\\') ? 1 : 0; i < label.size(); ++i) {
        const char16_t c = label[i].unicode();
        const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                             c == u'_' || c == u'.' || c == u'-';
        if (!allowed)
            label[i] = u'_';
    }
    return label;
}

QString TFEADecompiler::GlyphName(int aGlyph) const { return EscapeName(fFeatureSet->Font()->GlyphName(aGlyph)); }

QString TFEADecompiler::NamedClass(const TGlyphClass &aClass) const { return EscapeName(u'@' + aClass.Name()); }

// Tries aBase_1, aBase_2 and so on until the name is free among the glyph classes, the anchor
// classes and the names handed out before. The name is recorded at once, so a second call with the
// same base gets another one.
QString TFEADecompiler::OwnClassName(const QString &aBase)
{
    for (int n = 1;; ++n) {
        const QString name = aBase + u'_' + QString::number(n);
        if (!fOwnClassNames.contains(name) && !fFeatureSet->GlyphClasses().GetClassByName(name) &&
            !fFeatureSet->AnchorClasses().FindClass(name)) {
            fOwnClassNames.insert(name);
            return name;
        }
    }
}

// Has to agree with WriteGlobalClasses, which defines no class for a single glyph: such a class is
// written as the glyph itself, because its class name would refer to nothing.
QString TFEADecompiler::RuleClass(const TGlyphClass &aClass) const
{
    if (aClass.IsSingleClass())
        return GlyphName(aClass.GetPrimaryGlyphIndex());
    return NamedClass(aClass);
}

QString TFEADecompiler::MemberList(const TGlyphClass &aClass) const
{
    QStringList parts;
    const auto name = [this](int aGlyph) { return fFeatureSet->Font()->GlyphName(aGlyph); };
    const QList<int> &glyphs = aClass.Glyphs();
    // A range is written only where feature file compilers read it back as
    // the very glyphs of the run: the longest such stretch of it.
    const auto readsBack = [&](int aFirst, int aLast) {
        // The comparison uses the font's own names, without escapes. The count is checked first,
        // which also keeps the index into names within range below.
        const QStringList names = fea::FeatureFileRangeNames(name(glyphs[aFirst]), name(glyphs[aLast]));
        if (names.size() != aLast - aFirst + 1)
            return false;
        for (int k = aFirst; k <= aLast; ++k)
            if (names[k - aFirst] != name(glyphs[k]))
                return false;
        return true;
    };
    for (int i = 0; i < glyphs.size(); ++i) {
        TLoopRun run;
        // FindRangeRunEnd proposes a run, and the loop shortens it from its end until it reads
        // back. A range needs at least three glyphs: from i = 4, a last of 6 gives one range,
        // while a last of 5 writes glyph 4 alone and starts again at 5.
        int last = FindRangeRunEnd(aClass, name, i, run) ? run.fLast : i;
        while (last > i + 1 && !readsBack(i, last))
            --last;
        if (last > i + 1) {
            parts << GlyphName(glyphs[i]) + u'-' + GlyphName(glyphs[last]);
            i = last;
        } else {
            parts << GlyphName(glyphs[i]);
        }
    }
    return parts.join(u' ');
}

// These fields hold the lookup flag state at the current point of the output. They are cleared
// where a feature file itself goes back to flag 0: at the start of a feature and after a script
// statement.
void TFEADecompiler::ResetActive()
{
    fActiveFlags = 0;
    fActiveFilterClass = nullptr;
}

// --- Preparation ---

void TFEADecompiler::Prepare()
{
    TOpenTypeFeatureSet &set = *fFeatureSet;
    // The numbers must exist before the loops below compare lookups by Id234.
    set.Lookups().NeedIds();
    for (int s = 0; s < set.Scripts().Count(); ++s) {
        TOpenTypeFeatureScript *script = set.Scripts()[s];
        QList<TOpenTypeFeatureLanguage *> languages;
        if (script->DefaultLanguage())
            languages << script->DefaultLanguage();
        for (int l = 0; l < script->Languages().Count(); ++l)
            languages << script->Languages()[l];
        for (TOpenTypeFeatureLanguage *language : languages) {
            // Recorded even when the language has no features, because CalculateUsage checks every
            // feature against every language system.
            fLanguageSystems.push_back({script->Tag(), language->Tag()});
            for (int f = 0; f < language->Features().Count(); ++f) {
                TOpenTypeFeature *feature = language->Features()[f];
                TFeatureUsage *usage = nullptr;
                for (const auto &known : fFeaturesAll)
                    if (known->fFeature == feature->Tag())
                        usage = known.get();
                if (!usage) {
                    usage = fFeaturesAll.emplace_back(std::make_unique<TFeatureUsage>()).get();
                    usage->fFeature = feature->Tag();
                }
                // The entry is made even if the required feature has no lookups; otherwise the
                // required mark would be lost.
                if (language->RequiredFeature() == feature)
                    usage->Force(script->Tag(), language->Tag())->fRequired = true;
                for (int k = 0; k < feature->Lookups().Count(); ++k) {
                    TAbstractFeatureSetLookup *lookup = feature->Lookups()[k];
                    // A negative value means that no lookup of this feature has been seen yet.
                    if (usage->fLowestLookupId < 0 || lookup->Id234() < usage->fLowestLookupId)
                        usage->fLowestLookupId = lookup->Id234();
                    usage->Force(script->Tag(), language->Tag())->fLookups.AddUnique(lookup);
                }
            }
        }
    }
    std::stable_sort(fLanguageSystems.begin(), fLanguageSystems.end(), [](const auto &a, const auto &b) {
        return LanguageSystemBefore(a.first, a.second, b.first, b.second);
    });
    // Features are written in this order, which lets the numbers of lookups written in place rise
    // as far as possible; KeepLookupOrder deals with the rest.
    std::stable_sort(fFeaturesAll.begin(), fFeaturesAll.end(),
                     [](const auto &a, const auto &b) { return a->fLowestLookupId < b->fLowestLookupId; });
    // Has to wait until all language systems are known, since a lookup is shared only if each of
    // them has it.
    for (const auto &usage : fFeaturesAll)
        CalculateUsage(*usage);

    // WriteHeader counts these lists. A feature tag with lookups of both tables is listed under
    // both.
    for (int f = 0; f < set.Features().Count(); ++f) {
        const TOpenTypeFeature *feature = set.Features()[f];
        for (int k = 0; k < feature->Lookups().Count(); ++k) {
            TAbstractFeatureSetLookup *lookup = feature->Lookups()[k];
            if (lookup->IsGPOS()) {
                fLookupsGPOS.AddUnique(lookup);
                if (!fFeaturesGPOS.contains(feature->Tag()))
                    fFeaturesGPOS << feature->Tag();
            } else if (lookup->IsGSUB()) {
                fLookupsGSUB.AddUnique(lookup);
                if (!fFeaturesGSUB.contains(feature->Tag()))
                    fFeaturesGSUB << feature->Tag();
            }
        }
    }
    // Adds the lookups that no feature names, so that the totals include them.
    for (int k = 0; k < set.Lookups().Count(); ++k) {
        TAbstractFeatureSetLookup *lookup = set.Lookups()[k];
        if (lookup->IsGPOS())
            fLookupsGPOS.AddUnique(lookup);
        else if (lookup->IsGSUB())
            fLookupsGSUB.AddUnique(lookup);
    }
    SortTagsByText(fFeaturesGPOS);
    SortTagsByText(fFeaturesGSUB);
    DecideStandalone();
    // DecideStandalone leaves its own tallies in the lookups' reference counters, so this call has
    // to come after it.
    set.UpdateReferenceCounters();
}

// Reduces the lookups of each language system to what must be said for it. Take DFLT default
// {1,2}, latn default {1,2,3} and latn TRK {1,2,3,4}: {1,2} becomes mutual, latn default keeps
// {3}, and TRK keeps {4} and inherits the 3. Were TRK {1,2,4}, it would lack the 3, so it would
// exclude the defaults and list 1, 2 and 4 itself.
void TFEADecompiler::CalculateUsage(TFeatureUsage &aUsage)
{
    // A language system without this feature gets an empty entry. Except in 'aalt', nothing is
    // then mutual, so the feature does not spread to a language that lacks it.
    for (const auto &system : fLanguageSystems)
        aUsage.Force(system.first, system.second);
    auto &list = aUsage.fUsageList;
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        return LanguageSystemBefore(a->fScript, a->fLanguage, b->fScript, b->fLanguage);
    });
    if (list.empty())
        return;
    // A feature file says 'aalt' once for every language system, so it
    // offers the alternates of all of them.
    if (aUsage.fFeature == kTagAalt)
        for (const auto &entry : list)
            aUsage.fMutualLookups.AddUniqueRange(entry->fLookups);
    // A lookup shared by all entries is also in the first one, so testing the lookups of that
    // entry is enough.
    for (TAbstractFeatureSetLookup *lookup : list.front()->fLookups) {
        bool shared = true;
        for (size_t i = 1; i < list.size() && shared; ++i)
            shared = list[i]->fLookups.contains(lookup);
        if (shared)
            aUsage.fMutualLookups.AddUnique(lookup);
    }
    for (const auto &entry : list)
        entry->fLookups.RemoveRange(aUsage.fMutualLookups);
    for (const auto &defaultEntry : list) {
        if (!defaultEntry->fIsDefault)
            continue;
        for (const auto &entry : list) {
            if (entry->fIsDefault || entry->fScript != defaultEntry->fScript)
                continue;
            // Defaults are inherited all or none. One default lookup missing from the language is
            // enough to exclude them, and its own list then stays whole.
            for (TAbstractFeatureSetLookup *lookup : defaultEntry->fLookups)
                if (!entry->fLookups.contains(lookup))
                    entry->fIncludeDefault = false;
            if (entry->fIncludeDefault)
                entry->fLookups.RemoveRange(defaultEntry->fLookups);
        }
    }
    // Lookups written before any script statement are the defaults, which
    // "exclude_dflt" drops too: such a language names them again.
    for (const auto &entry : list) {
        if (entry->fIncludeDefault || aUsage.fMutualLookups.isEmpty() || aUsage.fFeature == kTagAalt)
            continue;
        // The shared lookups go in front, where the other languages have them too.
        TLookupList lookups = aUsage.fMutualLookups;
        lookups.AddUniqueRange(entry->fLookups);
        entry->fLookups = lookups;
    }
}

// The lookups that aLookup uses are added first, so that they are defined before the rules that
// refer to them. One already in the list keeps its place.
void TFEADecompiler::MakeStandalone(TAbstractFeatureSetLookup *aLookup)
{
    TLookupList used;
    aLookup->GetUsedLookups(used, 5);
    fGlobalLookups.AddUniqueRange(used);
    fGlobalLookups.AddUnique(aLookup);
}

// Chooses the lookups that get a block of their own ahead of the features. The reference counters
// serve as a scratch tally, cleared before each new question. It needs the lists already reduced
// by CalculateUsage, as otherwise a shared lookup would be counted once for each language.
void TFEADecompiler::DecideStandalone()
{
    TOpenTypeFeatureSet &set = *fFeatureSet;
    TFeatureSetLookupList &lookups = set.Lookups();
    set.ClearReferences();
    lookups.ReferenceLookups(true);
    // These are only remembered here, for the test of lookups with count 0 at the end.
    TLookupList nested;
    for (int i = 0; i < lookups.Count(); ++i)
        if (lookups[i]->RefCount() > 0)
            nested << lookups[i];

    const auto standaloneWhenReferenced = [&] {
        for (int i = 0; i < lookups.Count(); ++i)
            if (lookups[i]->RefCount() >= 1)
                MakeStandalone(lookups[i]);
    };
    // Whatever this pass or the one for the variations counts becomes standalone at once, however
    // few references it has.
    set.ClearReferences();
    lookups.ReferenceLookups(false);
    standaloneWhenReferenced();
    set.ClearReferences();
    set.Variations().ReferenceLookups();
    standaloneWhenReferenced();

    // Counts the places where the features would write each lookup.
    set.ClearReferences();
    for (const auto &usage : fFeaturesAll) {
        for (TAbstractFeatureSetLookup *lookup : usage->fMutualLookups)
            lookup->Reference();
        for (const auto &entry : usage->fUsageList)
            for (TAbstractFeatureSetLookup *lookup : entry->fLookups)
                lookup->Reference();
    }
    for (int i = 0; i < lookups.Count(); ++i) {
        TAbstractFeatureSetLookup *lookup = lookups[i];
        const int count = lookup->RefCount();
        // A lookup written in exactly one place can stay there, and an uncounted one in nested
        // needs no block on its own account. Two or more places need one named block to refer to,
        // and a lookup that is neither counted nor nested would otherwise not be written at all.
        if (count == 1 || (count == 0 && nested.contains(lookup)))
            continue;
        MakeStandalone(lookup);
    }
    KeepLookupOrder();
}

void TFEADecompiler::KeepLookupOrder()
{
    // Feature file compilers number each table's lookups in the order their
    // blocks stand, and that order is the order in which they apply. The
    // standalone lookups stand first, so each one written in place must
    // come after all of them and after those written in place before it.
    const auto table = [](const TAbstractFeatureSetLookup *aLookup) { return aLookup->IsGPOS() ? 1 : 0; };
    // A lookup made standalone raises the starting point for all those left in place, so the check
    // starts over. Each repeat follows at least one addition to fGlobalLookups, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        // Index 0 is for GSUB and 1 for GPOS, since the two tables number their lookups
        // separately. -1 means none so far.
        int highest[2] = {-1, -1};
        for (const TAbstractFeatureSetLookup *lookup : fGlobalLookups)
            highest[table(lookup)] = std::max(highest[table(lookup)], lookup->Id234());
        // Visits lookups in the order WriteFeatures will write them. With standalone 2 and then 6
        // and 4 in place, the 4 follows a higher number and is made standalone; in the next pass
        // the start is 4 and the 6 may stay.
        const auto place = [&](const TLookupList &aLookups) {
            for (TAbstractFeatureSetLookup *lookup : aLookups) {
                if (fGlobalLookups.contains(lookup))
                    continue;
                int &last = highest[table(lookup)];
                if (lookup->Id234() < last) {
                    MakeStandalone(lookup);
                    changed = true;
                } else {
                    last = lookup->Id234();
                }
            }
        };
        for (const auto &usage : fFeaturesAll) {
            // WriteLookupList writes the lookups of 'aalt' inside its block, whether or not they
            // are standalone.
            if (usage->fFeature == kTagAalt)
                continue;
            place(usage->fMutualLookups);
            for (const auto &entry : usage->fUsageList)
                place(entry->fLookups);
        }
    }
    // In the order of their numbers, each after the lookups its rules use.
    TLookupList standalone = fGlobalLookups;
    std::stable_sort(standalone.begin(), standalone.end(),
                     [](const auto *a, const auto *b) { return a->Id234() < b->Id234(); });
    // The list must be emptied first, because AddUnique would leave each lookup where it was. If
    // lookup 3 uses lookup 8, the result is 8, 3 in spite of the numbers.
    fGlobalLookups.clear();
    for (TAbstractFeatureSetLookup *lookup : standalone)
        MakeStandalone(lookup);
}

// --- The document ---

void TFEADecompiler::DecompileSet()
{
    // The sections follow the rule that names are defined before use: classes and standalone
    // lookups have to precede the features that refer to them. Prepare comes first because even
    // the header prints totals from its lists.
    Prepare();
    WriteHeader();
    if (fFeatureSet->Font() && fFeatureSet->Font()->Axes() && fFeatureSet->Font()->Axes()->Used() > 0)
        WriteLocations(true);
    WriteLanguageSystems();
    WriteGlobalClasses();
    WriteMarkClassSection();
    WriteGlobalLookups();
    WriteFeatures();
    WriteFeatureVariations();
    WriteGDEF();
    WriteEmptyLine();
}

void TFEADecompiler::WriteHeader()
{
    WriteLine(QStringLiteral("###"));
    WriteLine(QStringLiteral("# OpenType Layout feature definitions"));
    WriteLine(QStringLiteral("# Format: OpenType feature file specification version 1.27"));
    WriteLine(QStringLiteral("# Generated on: ") +
              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    WriteLine(QStringLiteral("# Generated by: ") + TSystemUtils::AppName() + u' ' + TSystemUtils::AppVersion());
    WriteLine(QStringLiteral("# Font name: ") + fFontName);
    WriteLine(QStringLiteral("# Font copyright: ") + ControlCharsToBlanks(fCopyright).trimmed());
    WriteLine(QStringLiteral("#"));
    WriteLine(QStringLiteral("# Totals:"));
    WriteLine(QStringLiteral("# Language systems: %1").arg(fLanguageSystems.size()));
    const auto totals = [this](const QString &aTable, const TLookupList &aLookups, const QList<quint32> &aTags) {
        WriteLine(QStringLiteral("# %1 lookups: %2").arg(aTable).arg(aLookups.size()));
        QString line = QStringLiteral("# %1 features: %2").arg(aTable).arg(aTags.size());
        if (!aTags.isEmpty())
            line += QStringLiteral(" (") + TagListText(aTags) + u')';
        WriteLine(line);
    };
    totals(QStringLiteral("GSUB"), fLookupsGSUB, fFeaturesGSUB);
    totals(QStringLiteral("GPOS"), fLookupsGPOS, fFeaturesGPOS);
    RequestEmptyLine();
}

void TFEADecompiler::WriteCommentHeader(const QString &aTitle)
{
    RequestEmptyLine();
    WriteLine(QStringLiteral("#"));
    WriteLine(QStringLiteral("# ") + aTitle);
    WriteLine(QStringLiteral("#"));
    RequestEmptyLine();
}

void TFEADecompiler::WriteLanguageSystems()
{
    WriteCommentHeader(QStringLiteral("Languagesystem definitions"));
    for (const auto &[script, language] : fLanguageSystems) {
        // Five characters is the width of "dflt;", so the comments line up behind three-letter
        // languages such as "TRK;" as well.
        QString line = QStringLiteral("languagesystem %1 %2")
                           .arg(EscapeName(TagSignatureToString(script)), (LanguageText(language) + u';').leftJustified(5));
        if (script != kTagDFLT)
            line += QStringLiteral(" # ") + ScriptTagToDescription(script) + u' ' + LanguageDescription(language);
        WriteLine(line);
    }
    RequestEmptyLine();
}

void TFEADecompiler::WriteGlobalClasses()
{
    const TGlyphClassList &classes = fFeatureSet->GlyphClasses();
    if (classes.Count() == 0)
        return;
    WriteCommentHeader(QStringLiteral("Global glyph class definitions"));
    for (int i = 0; i < classes.Count(); ++i)
        if (!classes[i]->IsSingleClass())
            WriteLine(QStringLiteral("%1 = [%2];").arg(NamedClass(*classes[i]), MemberList(*classes[i])));
    RequestEmptyLine();
}

void TFEADecompiler::WriteGlobalLookups()
{
    if (fGlobalLookups.isEmpty())
        return;
    WriteCommentHeader(QStringLiteral("Global lookup definitions"));
    // Tells the walk that each lookup stands outside a feature; WriteLookupList sets other values
    // later.
    fInline = leStandalone;
    for (TAbstractFeatureSetLookup *lookup : fGlobalLookups)
        WalkLookup(lookup);
    RequestEmptyLine();
}

void TFEADecompiler::WriteFeatures()
{
    WriteCommentHeader(QStringLiteral("Feature definitions"));
    for (const auto &usage : fFeaturesAll) {
        const QString tag = TagSignatureToString(usage->fFeature);
        WriteLine(QStringLiteral("feature %1 { # %2").arg(tag, FeatureTagToDescription(usage->fFeature)));
        IncIndent();
        WriteFeatureBody(*usage);
        DecIndent();
        // The body may have asked for an empty line after its last script, which would otherwise
        // stand before the closing brace.
        CancelEmptyLine();
        WriteLine(QStringLiteral("} %1;").arg(tag));
        RequestEmptyLine();
    }
}

void TFEADecompiler::WriteFeatureBody(TFeatureUsage &aUsage)
{
    // WriteLookupList reads the active feature to recognise 'aalt', so it is set before any lookup
    // is written.
    fActiveFeature = aUsage.fFeature;
    fIsVertical = IsVerticalFeature(aUsage.fFeature);
    ResetActive();
    WriteFeatureParams(aUsage.fFeature);
    // The mutual lookups must come before the first script statement, since only there do they
    // apply to all language systems.
    WriteLookupList(aUsage.fMutualLookups);
    if (aUsage.fFeature == kTagAalt)
        return;
    // An entry needs its own statement if it has lookups left, is required, or is a language that
    // excludes the defaults. The last holds even with no lookups, because the exclusion itself
    // must be said.
    const auto written = [](const TScriptLanguageUsage &aEntry) {
        return !aEntry.fLookups.isEmpty() || aEntry.fRequired || (!aEntry.fIsDefault && !aEntry.fIncludeDefault);
    };
    // A script line limits the feature to the languages named under it, so
    // a language that only keeps the defaults must be named there too.
    QList<quint32> scriptsWithLine;
    // Gathered in a pass of its own, because the entry that needs the script line may come late:
    // if latn AZE only keeps the defaults and latn TRK adds a lookup, AZE is written first and
    // must already know of the line.
    for (const auto &entry : aUsage.fUsageList)
        if (written(*entry) && !scriptsWithLine.contains(entry->fScript))
            scriptsWithLine << entry->fScript;
    bool scriptOpen = false;
    quint32 openScript = 0;
    // The entries are sorted by script, so each script is opened once, and a change of script
    // closes the indent of the one before.
    const auto ensureScript = [&](quint32 aScript) {
        if (scriptOpen && openScript == aScript)
            return;
        if (scriptOpen) {
            DecIndent();
            RequestEmptyLine();
        }
        WriteLine(QStringLiteral("script %1; # %2").arg(TagSignatureToString(aScript), ScriptTagToDescription(aScript)));
        IncIndent();
        ResetActive();
        scriptOpen = true;
        openScript = aScript;
    };
    for (const auto &entry : aUsage.fUsageList) {
        if (entry->fIsDefault) {
            if (!written(*entry))
                continue;
            ensureScript(entry->fScript);
            WriteLookupList(entry->fLookups);
            // Said after the default lookups, so that it changes nothing
            // but the required slot.
            if (entry->fRequired)
                WriteLine(QStringLiteral("language dflt required;"));
            continue;
        }
        // With no script line for its script, the language gets the mutual lookups anyway and
        // needs no mention.
        if (!written(*entry) && !scriptsWithLine.contains(entry->fScript))
            continue;
        ensureScript(entry->fScript);
        // Feature file syntax wants "exclude_dflt" before "required". Without "exclude_dflt" the
        // language takes over the default lookups written above it.
        WriteLine(QStringLiteral("language %1%2%3; # %4")
                      .arg(LanguageText(entry->fLanguage),
                           entry->fIncludeDefault ? QString() : QStringLiteral(" exclude_dflt"),
                           entry->fRequired ? QStringLiteral(" required") : QString(),
                           LanguageDescription(entry->fLanguage)));
        IncIndent();
        WriteLookupList(entry->fLookups);
        DecIndent();
    }
    if (scriptOpen) {
        DecIndent();
        RequestEmptyLine();
    }
}

// Writes each lookup either as a reference to its standalone block or in place. The 'aalt' test
// comes first, so that feature never refers to a standalone block.
void TFEADecompiler::WriteLookupList(const TLookupList &aLookups)
{
    for (TAbstractFeatureSetLookup *lookup : aLookups) {
        if (fActiveFeature == kTagAalt) {
            fInline = leInlineSingle;
        } else if (fGlobalLookups.contains(lookup)) {
            WriteLine(QStringLiteral("lookup %1;").arg(LookupLabel(lookup->Name())));
            continue;
        } else {
            // The size counts references too, so one lookup in place next to one reference is
            // still written as one of several.
            fInline = aLookups.size() == 1 ? leInlineSingle : leInlineMultiple;
        }
        WalkLookup(lookup);
    }
}

// --- The pieces of a Glyphs source ---

void TFEADecompiler::GlyphsPrepare() { Prepare(); }

// Builds its text directly, without the comments of WriteLanguageSystems, and leaves the output
// buffer alone. GlyphsPrepare must have filled the language systems before.
void TFEADecompiler::GlyphsDecompileLanguagesystems(QString &aCode)
{
    aCode.clear();
    for (const auto &[script, language] : fLanguageSystems)
        aCode += QStringLiteral("languagesystem %1 %2;\r\n").arg(EscapeName(TagSignatureToString(script)),
                                                                  LanguageText(language));
}

// Like the other pieces taken from the output buffer, this one clears it first, so text from an
// earlier piece does not run into the next.
void TFEADecompiler::GlyphsDecompileGlobalClasses(QString &aCode)
{
    ClearOutput();
    WriteGlobalClasses();
    aCode = OutputText();
}

void TFEADecompiler::GlyphsDecompileGlobalMarks(QString &aCode)
{
    ClearOutput();
    WriteMarkClassSection();
    aCode = OutputText();
}

void TFEADecompiler::GlyphsDecompileGlobalLookups(QString &aCode)
{
    ClearOutput();
    WriteGlobalLookups();
    aCode = OutputText();
}

// Gives the body alone, without the "feature" line and the closing brace that WriteFeatures puts
// around it. The indent is set to 0 because no enclosing block is written.
void TFEADecompiler::GlyphsDecompileFeature(TFeatureUsage &aFeatureUsage, QString &aCode)
{
    ClearOutput();
    SetIndentCount(0);
    WriteFeatureBody(aFeatureUsage);
    aCode = OutputText();
}

// The name comes without the "@" of NamedClass and the members without brackets, unlike the
// definitions from WriteGlobalClasses. Classes of a single glyph are handled here like others.
void TFEADecompiler::GlyphsDecompileClass(TGlyphClass &aClass, QString &aName, QString &aCode)
{
    aName = EscapeName(aClass.Name());
    aCode = MemberList(aClass);
}

} // namespace vt
