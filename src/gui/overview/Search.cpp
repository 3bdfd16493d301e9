/*
 * Finds glyphs by character, glyph index, code point or name, either as a category listing the
 * matches or by stepping through the shown list. Both ways first turn the typed text into a
 * prepared query, which settles once which fields and flags apply, and then test glyph after glyph
 * with IncludeGlyph. The category collects its matches during a recalculation and afterwards
 * answers from that stored set. The helper connects the two to the overview frame and asks the
 * user before a search starts over.
 */
#include "gui/overview/Search.h"

#include "document/CharacterList.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/ValueFormat.h"
#include "framework/debug.logging.h"
#include "gui/overview/Categories.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace vt {

namespace {

// The code points of a text, a surrogate pair counting once.
QList<uint> codePointsOf(const QString &aText)
{
    return aText.toUcs4();
}

// "#" and a non-negative integer, decimal or with "$" or "0x".
bool readGlyphIndex(const QString &aQuery, int &aIndex)
{
    // "#65", "#$41" and "#0x41" all give 65. A lone "#", a sign after it as in "#-1", and values
    // above 2147483647 are refused, and aIndex is then left unchanged.
    if (aQuery.size() < 2 || aQuery[0] != QLatin1Char('#'))
        return false;
    const QString rest = aQuery.mid(1);
    bool ok = false;
    qlonglong value = -1;
    if (rest.startsWith(QLatin1Char('$')))
        value = rest.mid(1).toLongLong(&ok, 16);
    else if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = rest.mid(2).toLongLong(&ok, 16);
    else if (!rest.isEmpty() && rest[0].isDigit())
        value = rest.toLongLong(&ok, 10);
    if (!ok || value < 0 || value > std::numeric_limits<int>::max())
        return false;
    aIndex = int(value);
    return true;
}

// Equality with only the letters A to Z folded.
bool sameFoldingAsciiLetters(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// Narrows the fields to those the text can serve. A single character or a valid glyph index claims
// the query alone and returns early; otherwise these two fields are dropped, so that IncludeGlyph
// does not compare against values left from an earlier query.
void TPreparedQuery::PrepareQuery(TFontContainer &aFont, const QString &aQuery, TSearchFields aFields,
                                  TSearchFlags aFlags)
{
    fFontContainer = &aFont;
    fProcessFields = aFields;
    fProcessFlags = aFlags;
    fProcessQuery = aQuery;
    fUpperQuery.clear();
    fMatchingGlyphs.clear();
    fUnicodeRange.Clear();

    const QList<uint> characters = codePointsOf(aQuery);
    if (fProcessFields.Contains(sfiCharacter) && characters.size() == 1) {
        fProcessFields = {sfiCharacter};
        fProcessChar = characters[0];
        TGlyphContainer *glyph = nullptr;
        // If the font has a named glyph for the character, the search goes by that name as a
        // prefix, so "A" also finds "Aacute". Returning with fUpperQuery empty does no harm, as
        // textMatches decides a prefix search before it would read it.
        if (aFont.GlyphByCodepoint(fProcessChar, glyph) && glyph && !glyph->Name().isEmpty()) {
            fProcessFields = {sfiGlyphName};
            fProcessFlags = {sflCaseSensitive, sflBeginsWith};
            fProcessQuery = glyph->Name();
        }
        return;
    }
    fProcessFields.Exclude(sfiCharacter);

    if (fProcessFields.Contains(sfiGlyphIndex) && readGlyphIndex(fProcessQuery, fGlyphIndex)) {
        fProcessFields = {sfiGlyphIndex};
        return;
    }
    fProcessFields.Exclude(sfiGlyphIndex);

    if (fProcessFields.Contains(sfiUnicode)) {
        TCharacterSelection range;
        // Text that does not parse as code points only loses this field; the name fields still
        // apply. Sorting is required by the binary search in IncludeGlyph.
        if (range.TryAssignCharactersEx(fProcessQuery)) {
            range.SortAndRemoveDuplicates();
            fUnicodeRange = range;
        } else {
            fProcessFields.Exclude(sfiUnicode);
        }
    }

    // One wildcard only: "*ab*" searches names beginning with "*ab".
    if (fProcessQuery.size() > 1) {
        // "ab*" becomes a search for names beginning with "ab", and "*ab" for names ending with
        // it. A lone "*" stays a literal character because of the length check.
        if (fProcessQuery.endsWith(QLatin1Char('*'))) {
            fProcessFlags.Include(sflBeginsWith);
            fProcessQuery.chop(1);
        } else if (fProcessQuery.startsWith(QLatin1Char('*'))) {
            fProcessFlags.Include(sflEndsWith);
            fProcessQuery.remove(0, 1);
        }
    }
    // Folded once here, so that textMatches need not fold the query again for each glyph.
    fUpperQuery = QLocale().toUpper(fProcessQuery);
}

// The flags are tried in a fixed order: a prefix search wins over a suffix search, and both win
// over whole words. Without any of them the query may stand anywhere in the text. Empty text
// matches nothing, not even an empty query.
bool TPreparedQuery::textMatches(const QString &aText) const
{
    if (aText.isEmpty())
        return false;
    const QString &q = fProcessQuery;
    const bool caseSensitive = fProcessFlags.Contains(sflCaseSensitive);
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (fProcessFlags.Contains(sflBeginsWith))
        return aText.size() >= q.size() && QStringView(aText).left(q.size()).compare(q, cs) == 0;
    if (fProcessFlags.Contains(sflEndsWith))
        return aText.size() >= q.size() && QStringView(aText).right(q.size()).compare(q, cs) == 0;
    if (!fProcessFlags.Contains(sflWholeWords)) {
        if (caseSensitive)
            return aText.contains(q);
        return QLocale().toUpper(aText).contains(fUpperQuery);
    }
    // Whole words means the entire text: "alpha" matches "Alpha" but not "alpha.alt". Without case
    // only ASCII letters are folded here, unlike the search inside a text above, which folds by
    // locale.
    return caseSensitive ? aText == q : sameFoldingAsciiLetters(aText, q);
}

bool TPreparedQuery::IncludeGlyph(TGlyphContainer &aGlyph) const
{
    bool result = fMatchingGlyphs.contains(&aGlyph);
    if (fProcessFields.Contains(sfiCharacter)) {
        result = false;
        // The sign is checked before the cast, since -1 would turn into 4294967295.
        for (qint32 codePoint : aGlyph.fCodepoints)
            if (codePoint >= 0 && quint32(codePoint) == fProcessChar)
                result = true;
    }
    if (!result && fProcessFields.Contains(sfiGlyphIndex))
        result = aGlyph.GetGlyphIndex() == fGlyphIndex;
    if (!result && fProcessFields.Contains(sfiUnicode)) {
        // Sorted at preparation: a range of the whole code space stays cheap.
        const QList<int> &range = fUnicodeRange.Values();
        for (qint32 codePoint : aGlyph.fCodepoints)
            if (std::binary_search(range.begin(), range.end(), codePoint))
                result = true;
    }
    if (!result && fProcessFields.Contains(sfiGlyphName))
        result = textMatches(aGlyph.Name());
    if (!result && fProcessFields.Contains(sfiPostcriptName)) {
        // This field is matched against the Unicode name of the glyph's first code point. A
        // missing name table or entry yields empty text, which textMatches refuses.
        const int first = aGlyph.GetFirstCodePoint();
        if (first >= 0) {
            const TUnicodeMapping *entry =
                GlobalUnicodeNames ? GlobalUnicodeNames->GetUnicodeCodePointInfo(first) : nullptr;
            result = textMatches(entry ? entry->UnicodeName : QString());
        }
    }
    return result;
}

TSearchCategory::TSearchCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TExecutableCategory(aParent, aManager)
{
    fProperties += {cfExplicitCalculate, cfDoNotLocalize};
    fVisible = false;
}

// Makes the category visible but leaves the matches of the former query in place until
// DoRecalculate runs, which is why Find calls NeedExecute right after it.
void TSearchCategory::SetQuery(TFontContainer &aFont, const QString &aQuery, TSearchFields aFields,
                               TSearchFlags aFlags)
{
    fActiveQuery = aQuery;
    fActiveFields = aFields;
    fActiveFlags = aFlags;
    fVisible = true;
    fPreparedQuery.PrepareQuery(aFont, aQuery, aFields, aFlags);
}

QString TSearchCategory::GetName() const
{
    QString result = QStringLiteral("Search \"%1\"").arg(fActiveQuery);
    const QList<uint> codePoints = codePointsOf(fActiveQuery);
    if (codePoints.size() <= 3) {
        QStringList values;
        for (uint codePoint : codePoints)
            values << IntToDisplayStr(int(codePoint));
        // The left-to-right mark (U+200E) keeps the bracketed code points in reading order after a
        // query in a right-to-left script.
        result += QChar(0x200E) + QStringLiteral(" (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return result;
}

// While fCalculating is set, accept tests each glyph against the query and records the matches;
// afterwards it only looks them up. Both stores are cleared first because accept only adds to
// them.
void TSearchCategory::DoRecalculate(TFontContainer &aFont)
{
    fResult.clear();
    fResultLookup.clear();
    fCalculating = true;
    recount(aFont);
    fCalculating = false;
}

bool TSearchCategory::accept(TGlyphContainer *aGlyph)
{
    if (!fCalculating)
        return fResultLookup.contains(aGlyph);
    const bool match = fPreparedQuery.IncludeGlyph(*aGlyph);
    if (match) {
        fResult << aGlyph;
        fResultLookup.insert(aGlyph);
    }
    return match;
}

bool TSearchCategory::AcceptGlyph(TGlyphContainer *aGlyph, bool &)
{
    // Glyphs with code points are left to AcceptCharacter, so that they are not listed a second
    // time as bare glyphs.
    if (!aGlyph->fCodepoints.IsEmpty())
        return false;
    return accept(aGlyph);
}

bool TSearchCategory::AcceptCharacter(TCharacterContainer *aCharacter, bool &)
{
    return accept(aCharacter->Glyph());
}

// Takes the first category of each kind directly below the root. Without a search category the
// accessors return empty values and listing does nothing; without an all-glyphs category a global
// search stays in the list that is shown.
TFontOverViewFrmSearchHelper::TFontOverViewFrmSearchHelper(IOverviewSearchFrame &aFrame) : fFrame(aFrame)
{
    for (const auto &category : aFrame.SearchCategories().RootItem().SubCategories()) {
        if (!fSearchCat)
            fSearchCat = dynamic_cast<TSearchCategory *>(category.get());
        if (!fAllGlyphsCat && dynamic_cast<TAllGlyphCategory *>(category.get()))
            fAllGlyphsCat = category.get();
    }
    if (!fSearchCat)
        TLogCollector::LogError(QStringLiteral("Could not locate search category!!"));
}

QString TFontOverViewFrmSearchHelper::ActiveQuery() const
{
    return fSearchCat ? fSearchCat->ActiveQuery() : QString();
}

TSearchFlags TFontOverViewFrmSearchHelper::ActiveFlags() const
{
    return fSearchCat ? fSearchCat->ActiveFlags() : TSearchFlags{};
}

TSearchFields TFontOverViewFrmSearchHelper::ActiveFields() const
{
    return fSearchCat ? fSearchCat->ActiveFields() : TSearchFields{};
}

void TFontOverViewFrmSearchHelper::Find(const QString &aQuery, TSearchFields aFields, TSearchFlags aFlags,
                                        TSearchScope aScope, TSearchPerformAction aAction)
{
    if (aAction == spaList) {
        if (!fSearchCat)
            return;
        fSearchCat->SetQuery(fFrame.SearchFont(), aQuery, aFields, aFlags);
        fSearchCat->NeedExecute();
        if (aFlags.Contains(sflQueryChanged) && OnQueryChanged)
            OnQueryChanged(*this);
        return;
    }
    if (findItem(aQuery, aFields, aFlags, aScope, aAction))
        return;
    const QString notFound = QStringLiteral("Could not find \"%1\".").arg(aQuery);
    switch (aAction) {
    case spaFindNext:
        // The second search runs only if the user agrees, and the message appears only if that
        // search fails too; declining ends the matter silently.
        if (fFrame.Confirm(QStringLiteral("Could not find next occurrence of \"%1\". Do you want to restart from "
                                          "the beginning?")
                               .arg(aQuery)) &&
            !findItem(aQuery, aFields, aFlags, aScope, spaFindFirst))
            fFrame.Inform(notFound);
        break;
    case spaFindPrevious:
        if (fFrame.Confirm(
                QStringLiteral("Could not find previous occurrence of \"%1\". Do you want to restart from the end?")
                    .arg(aQuery)) &&
            !findItem(aQuery, aFields, aFlags, aScope, spaFindLast))
            fFrame.Inform(notFound);
        break;
    default:
        fFrame.Inform(notFound);
        break;
    }
}

bool TFontOverViewFrmSearchHelper::findItem(const QString &aQuery, TSearchFields aFields, TSearchFlags aFlags,
                                            TSearchScope aScope, TSearchPerformAction aAction)
{
    // This has to come before the item count and the selection are read below, as both belong to
    // the list shown at that moment.
    if (aScope == sscGlobal && fAllGlyphsCat && fFrame.SelectedCategory() != fAllGlyphsCat) {
        fAllGlyphsCat->NeedExecute();
        // The old selection no longer applies to the list of all glyphs.
        if (aAction == spaFindNext)
            aAction = spaFindFirst;
        else if (aAction == spaFindPrevious)
            aAction = spaFindLast;
    }
    // A query of its own, so that stepping through items leaves the search category's active query
    // alone.
    TPreparedQuery query;
    query.PrepareQuery(fFrame.SearchFont(), aQuery, aFields, aFlags);
    const int count = fFrame.ItemCount();
    const int selected = fFrame.FirstSelectedItem();
    int start = 0;
    int step = 1;
    switch (aAction) {
    case spaFindFirst:
    case spaList:
        break;
    case spaFindLast:
        start = count - 1;
        step = -1;
        break;
    case spaFindNext:
        // The selected item itself is skipped: with item 4 selected, next starts at 5 and previous
        // at 3. Without a selection they start at the first and the last item.
        start = selected < 0 ? 0 : selected + 1;
        break;
    case spaFindPrevious:
        start = selected < 0 ? count - 1 : selected - 1;
        step = -1;
        break;
    }
    // A start outside the list ends the loop at once, as with next on the last item, previous on
    // the first, or an empty list.
    for (int i = start; i >= 0 && i < count; i += step) {
        TGlyphContainer *glyph = fFrame.ItemGlyph(i);
        if (glyph && query.IncludeGlyph(*glyph)) {
            fFrame.SelectOnly(i);
            return true;
        }
    }
    return false;
}

} // namespace vt
