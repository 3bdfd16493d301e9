/*
 * Gives unnamed glyphs names derived from the glyphs that substitutions build them from. Each name
 * data keeps its candidate substitutions in a list, and the first one that can answer supplies a
 * base and a suffix. These are stored first and written to the glyphs in a separate step, after
 * which the newly named glyphs can serve as sources in the next round. Suffixes must be set before
 * the list is sorted, and the list sorted before names are asked for. Glyphs that no substitution
 * could name get their former names back and stay open to a later run.
 */
#include "document/GlyphNameData.h"

#include "document/FontContainer.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <algorithm>
#include <array>

namespace vt {

// TNewNames --------------------------------------------------------------------

void TNewNames::AddFromGlyph(TGlyphContainer *aGlyph)
{
    // Records the name the glyph has at this moment, so this has to run before names are cleared;
    // later steps read an empty live name as still to be named. Other code here looks entries up
    // by glyph index, so glyphs must be added in glyph order.
    fItems.push_back({aGlyph, aGlyph->Name(), TGlyphNameBaseSuffix::FromGlyphName(aGlyph->Name())});
}

void TNewNames::SetNewNameIfEmpty(int aIndex, const QString &aName, bool aSmart)
{
    TNewName &entry = Items(aIndex);
    // A name already given wins, so the order in which callers offer names sets their priority.
    if (!entry.fGlyph->Name().isEmpty())
        return;
    setNewName(entry, aName);
    entry.Smart = aSmart;
}

// Carries a renamed base over to its suffixed forms that are still unnamed: with aOld "A" and aNew
// "Alpha", a glyph formerly called "A.sc" is offered "Alpha.sc". The script part has to match as
// well.
void TNewNames::SetBase(const QString &aOld, const QString &aNew)
{
    const TGlyphNameBaseSuffix oldName = TGlyphNameBaseSuffix::FromGlyphName(aOld);
    const TGlyphNameBaseSuffix newName = TGlyphNameBaseSuffix::FromGlyphName(aNew);
    // Both names must be without a suffix, because each matching entry contributes its own
    // original suffix.
    if (aOld == aNew || !oldName.SuffixHa.isEmpty() || !newName.SuffixHa.isEmpty())
        return;
    for (TNewName &entry : fItems) {
        if (!entry.fGlyph->Name().isEmpty())
            continue;
        const TGlyphNameBaseSuffix &original = entry.fOriginal;
        if (original.SuffixHa.isEmpty() || original.Base != oldName.Base || original.Script != oldName.Script)
            continue;
        setNewName(entry, TComplexGlyphName::ToGlyphName(newName.Base, newName.Script, original.SuffixHa));
    }
}

// SetBase changes names but neither adds entries nor sets Smart, so the loop stays valid and names
// derived here do not set off further ones.
void TNewNames::ProcessSmartOnes()
{
    for (TNewName &entry : fItems)
        if (entry.Smart)
            SetBase(entry.fOriginalName, entry.fGlyph->Name());
}

void TNewNames::SetNewAsOriginal(int aIndex)
{
    QString name = Items(aIndex).fOriginalName;
    const QString newer = NewNameOfLegacyGlyphName(name);
    if (!newer.isEmpty())
        name = newer;
    // Only names whose components read as characters are taken here, in the
    // default names of those characters; the rest get their former names
    // back once everything else is named.
    TComplexGlyphName parsed(name);
    if (parsed.ExpandLigatures())
        SetNewNameIfEmpty(aIndex, parsed.GlyphName(), false);
}

// An empty value falls back first to the default name of the preferred code point, then to the
// glyph index, so an unmapped glyph at index 12 asks for "glyph12". The name finally set is what
// fUniqueNames returns and may differ from the one requested.
void TNewNames::setNewName(TNewName &aEntry, const QString &aValue)
{
    QString value = aValue;
    if (value.isEmpty()) {
        const qint32 cp = aEntry.fGlyph->PreferredCodePoint();
        if (cp >= 0)
            value = GlyphNameForCodePoint(cp);
        if (value.isEmpty())
            value = QStringLiteral("glyph%1").arg(aEntry.fGlyph->GetGlyphIndex());
    }
    aEntry.fGlyph->SetName(fUniqueNames.ForceUniqueName(value));
}

// TGNDSubst ------------------------------------------------------------------------

TGlyphNameInfo TGNDSubst::NameFromSingle() const
{
    // A source that has no base in its name, such as one not named yet, leaves the answer invalid,
    // and the entry can be asked again in a later round.
    TGlyphNameInfo info;
    if (Glyphs.size() != 1)
        return info;
    const TGlyphNameBaseSuffix source = TGlyphNameBaseSuffix::FromGlyphName(Glyphs.front()->Name());
    if (source.Base.isEmpty())
        return info;
    info.Base = source.Script.isEmpty() ? source.Base : source.Base + QLatin1Char('-') + source.Script;
    // The source's own suffix takes precedence over the feature tag: "a" under smcp gives "a" and
    // "smcp", while "a.ss01" keeps "ss01".
    info.Suffix = source.SuffixHa.isEmpty() ? Suffix : source.SuffixHa;
    info.Valid = true;
    return info;
}

// Joins the bases of all components, so "f" and "i" under liga give the base "f_i" and the suffix
// "liga". Script and suffix come from the first component that has one. A single component without
// a base makes the whole answer invalid.
TGlyphNameInfo TGNDSubst::NameFromLigature() const
{
    TGlyphNameInfo info;
    if (Glyphs.size() < 2)
        return info;
    enum TPosition { pNone, pInitial, pMedial, pFinal };
    auto suffixParts = [](const TGlyphContainer *aGlyph) {
        return TComplexGlyphName(aGlyph->Name()).SuffixList();
    };
    const QStringList first = suffixParts(Glyphs.front());
    const QStringList last = suffixParts(Glyphs.back());
    // Only the outer components matter for joining: the first tells whether the ligature connects
    // to what precedes it, the last whether it connects to what follows.
    const TPosition start = first.contains(QLatin1String("init"))   ? pInitial
                            : first.contains(QLatin1String("medi")) ? pMedial
                                                                     : pNone;
    const TPosition end = last.contains(QLatin1String("fina"))   ? pFinal
                          : last.contains(QLatin1String("medi")) ? pMedial
                                                                  : pNone;
    QStringList bases;
    QString script, suffix;
    for (const TGlyphContainer *g : Glyphs) {
        const TGlyphNameBaseSuffix source = TGlyphNameBaseSuffix::FromGlyphName(g->Name());
        if (source.Base.isEmpty())
            return info;
        if (script.isEmpty())
            script = source.Script;
        if (suffix.isEmpty())
            suffix = source.SuffixHa;
        bases << source.Base;
    }
    info.Base = bases.join(QLatin1Char('_'));
    if (!script.isEmpty())
        info.Base += QLatin1Char('-') + script;
    // An initial start with a medial end still connects onward, so the whole is "init"; initial to
    // final closes both sides and gives "isol". Medial to medial needs no case, since the suffix
    // taken from the first component already carries "medi".
    if (start == pInitial && end == pMedial)
        info.Suffix = QStringLiteral("init");
    else if (start == pInitial && end == pFinal)
        info.Suffix = QStringLiteral("isol");
    else if (start == pMedial && end == pFinal)
        info.Suffix = QStringLiteral("fina");
    else
        info.Suffix = suffix.isEmpty() ? Suffix : suffix;
    info.Valid = true;
    return info;
}

// TGlyphNameData -------------------------------------------------------------------

int FeatureTagPriority(const QString &aTag)
{
    // The place in this table is the priority, lower being preferred: "liga" is 0 and "locl" 23.
    // Tags not listed share 100, and "aalt" comes after them all, so after sorting it supplies a
    // name only if no entry with another tag answers.
    static const std::array<const char *, 24> kPriority = {
        "liga", "dlig", "hlig", "rlig", "smcp", "pcap", "c2sc", "c2pc", "sups", "subs", "tnum", "onum",
        "numr", "case", "lnum", "pnum", "dnom", "frac", "salt", "init", "fina", "medi", "isol", "locl"};
    if (aTag == QLatin1String("aalt"))
        return 10000;
    for (std::size_t i = 0; i < kPriority.size(); ++i)
        if (aTag == QLatin1String(kPriority[i]))
            return int(i);
    return 100;
}

TGNDSubst *TGlyphNameData::AddFromSingle(TGlyphContainer *aSource)
{
    auto entry = std::make_unique<TGNDSubst>();
    entry->Glyphs.push_back(aSource);
    entry->Single = true;
    fList.push_back(std::move(entry));
    // The entry is held by unique_ptr, so this address stays valid while the list grows or is
    // sorted.
    return fList.back().get();
}

TGNDSubst *TGlyphNameData::AddFromLigature(const TGlyphContainerList &aSources)
{
    auto entry = std::make_unique<TGNDSubst>();
    entry->Glyphs = aSources;
    fList.push_back(std::move(entry));
    return fList.back().get();
}

// Marks the entries added since the previous call. With fLastSuffixIndex at 1 and four entries,
// entries 2 and 3 get the text and the index becomes 3. Sorting in between would shift entries
// across that border.
void TGlyphNameData::SetSuffix(const QString &aText)
{
    for (int i = fLastSuffixIndex + 1; i < Count(); ++i)
        fList[std::size_t(i)]->Suffix = aText;
    fLastSuffixIndex = Count() - 1;
}

void TGlyphNameData::SortByPreferredPrefix()
{
    // Tags of equal priority are ordered by their text; the stable sort keeps entries with the
    // same tag in the order they were added.
    std::stable_sort(fList.begin(), fList.end(), [](const auto &a, const auto &b) {
        const int pa = FeatureTagPriority(a->Suffix), pb = FeatureTagPriority(b->Suffix);
        return pa != pb ? pa < pb : a->Suffix < b->Suffix;
    });
}

bool TGlyphNameData::AllowNameFrom() const
{
    // A glyph may take a generated name while it has neither a name nor a generated base waiting
    // to be applied. One marked rsRebound may do so despite its name, since that is only its
    // former name put back.
    return ReboundStatus == rsRebound || (Glyph->Name().isEmpty() && GeneratedBase.isEmpty());
}

bool TGlyphNameData::takeFirstValid(TGlyphNameInfo (TGNDSubst::*aAnswer)() const)
{
    if (!AllowNameFrom())
        return false;
    for (const auto &entry : fList) {
        const TGlyphNameInfo info = (entry.get()->*aAnswer)();
        if (!info.Valid)
            continue;
        // A valid answer has a non-empty base, so from here on AllowNameFrom refuses this glyph.
        // That is what ends the repeated passes.
        GeneratedBase = info.Base;
        GeneratedSuffix = info.Suffix;
        GlyphNameGenerated = true;
        ReboundStatus = ReboundStatus == rsRebound ? rsReboundFound : rsFound;
        return true;
    }
    return false;
}

bool TGlyphNameData::NameFromSubstitute()
{
    return takeFirstValid(&TGNDSubst::NameFromSingle);
}

bool TGlyphNameData::NameFromLigature()
{
    return takeFirstValid(&TGNDSubst::NameFromLigature);
}

// The passes ---------------------------------------------------------------------

namespace {

// Every name data is asked, also after one has answered.
bool RunPass(TGlyphNameList &aList, bool (TGlyphNameData::*aAsk)())
{
    bool any = false;
    // The call has to stand left of ||; the other way round, short-circuiting would skip the
    // remaining name data after the first answer.
    for (const auto &data : aList)
        any = (data.get()->*aAsk)() || any;
    return any;
}

// Moves each found name to its done state as it is applied, so none is applied twice. The returned
// count tells the caller whether new source names have appeared.
int ApplyGeneratedNames(const TFontContainer &aFont, TNewNames &aNewNames, TGlyphNameList &aList)
{
    int applied = 0;
    for (const auto &data : aList) {
        if (data->ReboundStatus == rsFound)
            data->ReboundStatus = rsDone;
        else if (data->ReboundStatus == rsReboundFound)
            data->ReboundStatus = rsReboundDone;
        else
            continue;
        QString name = data->GeneratedBase;
        const QString &suffix = data->GeneratedSuffix;
        if (!suffix.isEmpty()) {
            // Capitals turned small capitals are named after the lowercase.
            if (suffix == QLatin1String("c2sc") || suffix == QLatin1String("c2pc")) {
                // The base is looked up before the suffix is attached: an upper-case "A" whose
                // other case is "a" becomes "a.c2sc".
                const TGlyphNameExtendedInfo info = aFont.GetGlyphNameInfo(name);
                if (info.GNCase == gncUndefined || info.GNCase == gncUpper)
                    name = info.GNOtherCase;
            }
            name += QLatin1Char('.') + suffix;
        }
        aNewNames.SetNewNameSmart(data->Glyph->GetGlyphIndex(), name);
        ++applied;
    }
    return applied;
}

} // namespace

void NameFromSubstitutions(TFontContainer &aFont, TNewNames &aNewNames, TGlyphNameList &aList)
{
    for (;;) {
        while (RunPass(aList, &TGlyphNameData::NameFromSubstitute)) {
        }
        // As long as single substitutions name anything, they are tried again before ligatures, so
        // a chain of substitutions resolves one step per round.
        if (ApplyGeneratedNames(aFont, aNewNames, aList) > 0)
            continue;
        while (RunPass(aList, &TGlyphNameData::NameFromLigature)) {
        }
        // Newly named ligatures can be sources for single substitutions, so the loop starts over
        // and ends only when neither kind yields a name.
        if (ApplyGeneratedNames(aFont, aNewNames, aList) == 0)
            break;
    }
    for (const auto &data : aList)
        if (!data->GlyphNameGenerated) {
            const int index = data->Glyph->GetGlyphIndex();
            aNewNames.SetNewName(index, aNewNames.Items(index).fOriginalName);
            // Lets a later call replace the restored name with a generated one, once the sources
            // have names.
            data->ReboundStatus = rsRebound;
        }
}

} // namespace vt
