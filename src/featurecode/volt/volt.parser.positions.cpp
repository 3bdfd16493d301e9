/*
 * Reads the positioning body of a lookup and builds the matching GPOS lookup. ParsePositionBody
 * picks a reader by keyword, and the reader consumes everything up to its own end keyword. Lookups
 * are entered through DeclarePositionLookup, which adds the one subtable that the reader then
 * fills. An entry with an unfound glyph is still read to its end before it is dropped, so the
 * walker stays in step. Some lookup names carry a suffix that selects a pair format or a cursive
 * class; it is cut off after reading, both in the lookup and in fLookupOrderList.
 */
#include "featurecode/volt/volt.parser.h"

#include "layout/GPOSCursive.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"

#include <QRegularExpression>

namespace vt {

using namespace volt;

namespace {

const QString kDuplicateEntry = QStringLiteral("Duplicate glyph entry - Ignored");
const QString kEntrySkipped = QStringLiteral("Pair or attachment entry skipped");

// A pair subtable kept in glyph pairs when written, and the plain one.
const QString kSuffixGlyphPairs = QStringLiteral("_PPF1");
// Must stay as long as kSuffixGlyphPairs, because ParsePairAdjustment cuts either suffix by that
// one's length.
const QString kSuffixClassPairs = QStringLiteral("_PPF2");
// A cursive subtable that joins by anchors of a further cursive class.
const QRegularExpression kSuffixCursiveClass(QStringLiteral("^(.*)_(Cursive_[0-9]+)$"));

template <class T>
std::unique_ptr<TAbstractFeatureSetLookup> Make(TOpenTypeFeatureSet *aFeatureSet)
{
    return std::make_unique<T>(aFeatureSet);
}

} // namespace

// Returns null for a caret attachment, which makes no lookup; ParseLookupDefinition stops there.
// The readers have consumed END_ADJUST or END_ATTACH by the time END_POSITION is expected here.
TAbstractFeatureSetLookup *TVOLTParser::ParsePositionBody(TVOLTToken *aNameToken, quint16 aFlags)
{
    TAbstractFeatureSetLookup *lookup = nullptr;
    if (fWalker.NextIfKeyword(kwAdjustSingle))
        lookup = ParseSingleAdjustment(aNameToken, aFlags);
    else if (fWalker.NextIfKeyword(kwAdjustPair))
        lookup = ParsePairAdjustment(aNameToken, aFlags);
    else if (fWalker.NextIfKeyword(kwAttachCursive))
        lookup = ParseCursiveAttachment(aNameToken, aFlags);
    else if (fWalker.NextIfKeyword(kwAttach))
        lookup = ParseMarkAttachment(aNameToken, aFlags);
    else if (fWalker.NextIfKeyword(kwAttachCaretOn))
        ParseCaretAttachment();
    else
        Errors().RaiseUnExpectError(*aNameToken);
    fWalker.NextExpectKeyword(kwEndPosition);
    return lookup;
}

// Callers cast the result to a concrete subtable class. That holds because DeclareLookup returns a
// lookup of exactly the class the factory makes, so factory and cast must be changed together.
TAbstractFeatureSetLookupSub &TVOLTParser::DeclarePositionLookup(TVOLTToken *aNameToken, quint16 aFlags,
                                                                 const TLookupFactory &aCreate)
{
    TAbstractFeatureSetLookupSub *subTable = DeclareLookup(aNameToken, aFlags, aCreate)->AddSubTable();
    Declare(subTable, CurrentToken());
    return *subTable;
}

// An item is required here: finding none is an error, while an item that was read but not found
// gives null and sets aMissing. The flag is only ever raised, so one variable can gather the
// result of several reads.
TGlyphClass *TVOLTParser::ReadEntryItem(bool &aMissing)
{
    TGlyphClass *glyphClass = nullptr;
    if (!ReadItem(glyphClass, false)) {
        fWalker.NextCheckEOF();
        Errors().RaiseUnExpectError(*CurrentToken());
    }
    aMissing = aMissing || !glyphClass;
    return glyphClass;
}

void TVOLTParser::ReportSkippedEntry(bool aMissing) const
{
    // A glyph the options forgive takes its whole entry with it, so that
    // the rest of the entry is not read as the next one.
    if (aMissing)
        Errors().RaiseWarning(CurrentToken(), kEntrySkipped);
}

// An entry is an item followed by BY and one POS value. The value is parsed even if the glyph is
// missing, and the unfinished item is then simply destroyed.
TAbstractFeatureSetLookup *TVOLTParser::ParseSingleAdjustment(TVOLTToken *aNameToken, quint16 aFlags)
{
    auto &subTable = static_cast<TGPOSSingleLookupSub &>(
        DeclarePositionLookup(aNameToken, aFlags, [this] { return Make<TGPOSSingleLookup>(FeatureSet()); }));
    while (!fWalker.NextIfKeyword(kwEndAdjust)) {
        bool missing = false;
        TGlyphClass *glyphClass = ReadEntryItem(missing);
        auto item = std::make_unique<TGPOSSingle>(FeatureSet(), glyphClass);
        item->Layers().SetEmpty();
        fWalker.NextExpectKeyword(kwBy);
        fWalker.NextExpectKeyword(kwPos);
        // ParsePosValue consumes END_POS as well, so nothing is left to expect after it.
        ParsePosValue(item->Layers().First()->Value());
        ReportSkippedEntry(missing);
        if (!missing)
            subTable.Items().Add(std::move(item));
    }
    return subTable.Parent();
}

// The place in the list is the number the entries use, less one. For A, an empty position and B
// the list is A, null, B, so number 3 still means B. An item that was not found is also kept as
// null for the same reason.
void TVOLTParser::ReadPairList(TVOLTKeyword aKeyword, QList<TGlyphClass *> &aList)
{
    while (fWalker.NextIfKeyword(aKeyword)) {
        // An empty position keeps the numbering of the later ones.
        if (fWalker.NextIfKeyword(kwEmpty)) {
            aList.append(nullptr);
            continue;
        }
        TGlyphClass *glyphClass = nullptr;
        while (ReadItem(glyphClass, false))
            aList.append(glyphClass);
    }
}

TAbstractFeatureSetLookup *TVOLTParser::ParsePairAdjustment(TVOLTToken *aNameToken, quint16 aFlags)
{
    auto &subTable = static_cast<TGPOSPairLookupSub &>(
        DeclarePositionLookup(aNameToken, aFlags, [this] { return Make<TGPOSPairLookup>(FeatureSet()); }));
    // Both lists must be complete before the entries are read, since an entry names its two
    // classes by number only.
    QList<TGlyphClass *> firsts;
    QList<TGlyphClass *> seconds;
    ReadPairList(kwFirst, firsts);
    ReadPairList(kwSecond, seconds);
    while (!fWalker.NextIfKeyword(kwEndAdjust)) {
        TVOLTToken *entryToken = CurrentToken();
        TVOLTToken *columnToken = NextExpectData();
        // Numbers in the text start at 1. A 0 passes ReadNumber, becomes -1 and is caught by the
        // bounds check; with two first classes, 3 becomes 2 and is out of bounds. The messages
        // show the number after the subtraction.
        const int column = ReadNumber(columnToken, 0, 65536) - 1;
        TVOLTToken *rowToken = NextExpectData();
        const int row = ReadNumber(rowToken, 0, 65536) - 1;
        if (column < 0 || column >= firsts.size())
            Errors().RaiseSyntaxError(columnToken, QStringLiteral("Column ID is out of bounds (%d)"), {column});
        if (row < 0 || row >= seconds.size())
            Errors().RaiseSyntaxError(rowToken, QStringLiteral("Row ID is out of bounds (%d)"), {row});
        // The classes may be null here. The pair is built anyway, so that both values have a place
        // to be read into before IsValid decides whether it is kept.
        auto pair = std::make_unique<TGPOSPair>(FeatureSet(), firsts[column], seconds[row]);
        pair->LayersFirst().SetEmpty();
        pair->LayersSecond().SetEmpty();
        fWalker.NextExpectKeyword(kwBy);
        fWalker.NextExpectKeyword(kwPos);
        ParsePosValue(pair->LayersFirst().First()->Value());
        fWalker.NextExpectKeyword(kwPos);
        ParsePosValue(pair->LayersSecond().First()->Value());
        // An empty or unfound position has no class to pair.
        const bool missing = !pair->IsValid();
        ReportSkippedEntry(missing);
        if (missing)
            continue;
        // The check is given the subtable without the new pair in it, so it has to stay ahead of
        // Add. Declare must also come before the move, which empties the pointer.
        CheckPairClassOverlap(entryToken, subTable, *pair);
        Declare(pair.get(), entryToken);
        subTable.Items().Add(std::move(pair));
    }
    TAbstractFeatureSetLookup *lookup = subTable.Parent();
    const QString name = lookup->Name();
    // "kern_PPF1" becomes "kern" and asks for glyph pairs, while "kern_PPF2" becomes "kern" and
    // turns them off. Without a suffix the subtable's setting is left alone. DeclareLookup has
    // just appended the full name, so the last match in the order list belongs to this lookup.
    const bool glyphPairs = name.endsWith(kSuffixGlyphPairs, Qt::CaseInsensitive);
    if (glyphPairs || name.endsWith(kSuffixClassPairs, Qt::CaseInsensitive)) {
        const QString plain = name.left(name.size() - kSuffixGlyphPairs.size());
        lookup->SetName(plain);
        fLookupOrderList.replace(fLookupOrderList.lastIndexOf(name), plain);
        subTable.SetPairPosFormat1(glyphPairs);
    }
    return lookup;
}

// Collects exit glyphs in the base list and entry glyphs in the mark list, the same sides
// ParseAnchorDefinition gives to the "exit" and "entry" anchors. END_ATTACH is the regular way out
// of the loop.
TAbstractFeatureSetLookup *TVOLTParser::ParseCursiveAttachment(TVOLTToken *aNameToken, quint16 aFlags)
{
    auto &subTable = static_cast<TGPOSCursiveLookupSub &>(
        DeclarePositionLookup(aNameToken, aFlags, [this] { return Make<TGPOSCursiveLookup>(FeatureSet()); }));
    for (;;) {
        fWalker.NextExpectKeyword();
        TGlyphClassReferenceList *side = nullptr;
        switch (CurrentToken()->Keyword()) {
        case kwEndAttach: return NameCursiveClass(subTable);
        case kwExit: side = &subTable.Base(); break;
        case kwEnter: side = &subTable.Mark(); break;
        default: Errors().RaiseUnExpectError(*CurrentToken());
        }
        // An entry consists of the item alone, so a missing one can be skipped at once without
        // reading further.
        bool missing = false;
        TGlyphClass *glyphClass = ReadEntryItem(missing);
        if (!glyphClass)
            continue;
        if (side->Contains(glyphClass))
            Errors().RaiseWarning(CurrentToken(), kDuplicateEntry);
        else
            side->Add(glyphClass);
    }
}

// "join_Cursive_2" is renamed to "join" and its subtable uses the class "Cursive_2".
// ParseAnchorDefinition takes the same class name out of "exit_Cursive_2", which is how lookup and
// anchors meet. A name without such a suffix leaves the subtable's anchor class as it was.
TAbstractFeatureSetLookup *TVOLTParser::NameCursiveClass(TGPOSCursiveLookupSub &aSubTable)
{
    TAbstractFeatureSetLookup *lookup = aSubTable.Parent();
    const QString name = lookup->Name();
    const QRegularExpressionMatch suffix = kSuffixCursiveClass.match(name);
    if (!suffix.hasMatch())
        return lookup;
    lookup->SetName(suffix.captured(1));
    fLookupOrderList.replace(fLookupOrderList.lastIndexOf(name), suffix.captured(1));
    aSubTable.SetAnchorClass(FeatureSet()->AnchorClasses().ForceCursiveClass(suffix.captured(2)));
    return lookup;
}

// The bases have to be read before the lookup is declared, because the type of the first one
// selects the lookup class. Items that were not found are left out and do not count as the first.
TAbstractFeatureSetLookup *TVOLTParser::ParseMarkAttachment(TVOLTToken *aNameToken, quint16 aFlags)
{
    QList<TGlyphClass *> bases;
    TGlyphClass *glyphClass = nullptr;
    while (ReadItem(glyphClass, false))
        if (glyphClass)
            bases.append(glyphClass);
    // The first base's defined type decides what the marks attach to.
    const int firstBase = bases.isEmpty() ? -1 : bases.first()->GetPrimaryGlyph();
    // Used when there is no base, or when the first one is neither a mark nor a ligature.
    TLookupFactory create = [this] { return Make<TGPOSMarkToXXXLookup>(FeatureSet()); };
    if (firstBase >= 0 && fLinkerData.IsGlyphMarkGlyph(firstBase))
        create = [this] { return Make<TGPOSMarkToMarkLookup>(FeatureSet()); };
    else if (firstBase >= 0 && fLinkerData.IsGlyphLigatureGlyph(firstBase))
        create = [this] { return Make<TGPOSMarkToLigatureLookup>(FeatureSet()); };
    auto &subTable = static_cast<TGPOSMarkToXXXLookupSub &>(DeclarePositionLookup(aNameToken, aFlags, create));
    QList<int> glyphs;
    // The result depends on the order. A single glyph already covered is dropped, so the group a,
    // b followed by a keeps just the group. A group that repeats a glyph is kept with a warning,
    // so a followed by the group a, b keeps both.
    for (TGlyphClass *base : bases) {
        const QList<int> own = base->Glyphs();
        const bool shared = std::any_of(own.begin(), own.end(), [&](int glyph) { return glyphs.contains(glyph); });
        if (shared && base->IsSingleClass()) {
            Errors().RaiseWarning(CurrentToken(), kDuplicateEntry);
            continue;
        }
        if (shared)
            Errors().RaiseWarning(CurrentToken(), QStringLiteral("Duplicate glyph entry in groups"));
        glyphs.append(own);
        subTable.Base().Add(base);
    }
    fWalker.NextExpectKeyword(kwTo);
    while (!fWalker.NextIfKeyword(kwEndAttach)) {
        bool missing = false;
        TGlyphClass *mark = ReadEntryItem(missing);
        fWalker.NextExpectKeyword(kwAt);
        fWalker.NextExpectKeyword(kwAnchor);
        const QString anchorName = NextExpectText()->Value();
        ReportSkippedEntry(missing);
        // The anchor class is looked up or made only for a mark that is kept. Its name has no
        // "MARK_" prefix here; ParseAnchorDefinition strips that prefix so that both sides end in
        // the same class.
        if (!missing)
            subTable.AddMark(mark, FeatureSet()->AnchorClasses().ForceClass(anchorName));
    }
    return subTable.Parent();
}

void TVOLTParser::ParseCaretAttachment()
{
    // Ligature carets are not compiled from a project: the items are read
    // for their checks only.
    TGlyphClass *glyphClass = nullptr;
    while (ReadItem(glyphClass, false)) {
    }
    // Declares nothing, so the name of a caret lookup does not enter fLookupOrderList from here.
    fWalker.NextExpectKeyword(kwEndAttach);
}

} // namespace vt
