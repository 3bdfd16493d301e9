/*
 * Reads a binary GSUB or GPOS table into a feature set that may already hold features and scripts.
 * LoadFromStream takes the header, then lookups, features, scripts and feature variations, each
 * resolving indices into what was read before. fLookupList has one entry for each lookup of the
 * table, with a null lookup where nothing usable was read, so the table's own indices stay valid;
 * feature indices are shifted by fFeatureOffset instead. Damage costs the smallest part that can
 * be dropped, and the rest is still read unless the warning handler objects. The subclasses at the
 * end only turn a type number into a lookup object.
 */
#include "layout/OpenTypeFeatureSetReader.h"

#include "framework/UnitWarningCollector.h"
#include "layout/LayoutEdits.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VariationIndexMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

// Five 16-bit fields: two for the version and three list offsets. A list offset below this would
// point into the header itself, so it is treated as a missing list; zero falls under the same
// test.
constexpr int kHeaderSize = 10;
// Compared with LookupKind, not with the type number in the file, where an extension is type 7 in
// GSUB and type 9 in GPOS.
constexpr int kExtensionKind = 255;
// The index by which a language system says that it has no required feature.
constexpr quint16 kNoRequiredFeature = 0xFFFF;
constexpr quint32 kBlankTag = TagSignature(' ', ' ', ' ', ' ');
constexpr quint32 kDefaultScriptTag = TagSignature('D', 'F', 'L', 'T');
constexpr quint32 kSizeTag = TagSignature('s', 'i', 'z', 'e');

// The text of a tag without its blanks is empty (NULs count as blanks: some
// tools pad with them).
bool BlankTag(quint32 aTag)
{
    // Any byte up to 0x20 counts as blank, so a tag mixing spaces and NULs is blank, while one
    // letter anywhere makes it a real tag.
    for (int i = 0; i < 4; ++i)
        if (((aTag >> (8 * i)) & 0xFF) > 0x20)
            return false;
    return true;
}

bool TagStartsWith(quint32 aTag, char a, char b)
{
    // The first character sits in the lowest byte, so for cv01 that byte is 'c' and the next one
    // 'v'.
    return char(aTag & 0xFF) == a && char((aTag >> 8) & 0xFF) == b;
}

// Four bytes as stored: the first character in the lowest byte.
quint32 ReadTagSignature(TByteReader &aStream) { return aStream.ReadUInt32LE(); }

// Lends the set a memo for one table read and takes it back on every exit,
// exceptions included.
class TReadingMastersBracket {
public:
    // The previous memo is remembered before the new one is set, so brackets can nest.
    TReadingMastersBracket(TOpenTypeFeatureSet &aSet, TVariationIndexMasters &aMemo)
        : fSet(aSet), fPrevious(aSet.ReadingMasters())
    {
        fSet.SetReadingMasters(&aMemo);
    }
    ~TReadingMastersBracket() { fSet.SetReadingMasters(fPrevious); }
    // A copy would put the previous memo back a second time, possibly while the original is still
    // in use.
    TReadingMastersBracket(const TReadingMastersBracket &) = delete;
    TReadingMastersBracket &operator=(const TReadingMastersBracket &) = delete;

private:
    TOpenTypeFeatureSet &fSet;
    TVariationIndexMasters *fPrevious;
};

// Positions the stream at an offset target; a target outside the table is
// refused, so no part of a damaged table is read from elsewhere.
void SeekInside(TByteReader &aStream, qint64 aPosition, const char *aWhat)
{
    // The end itself is refused as well: in a stream of 100 bytes, 99 is the last position
    // accepted. Only the first byte is vouched for here; the length of what follows is up to
    // RequireCount or the reads.
    if (aPosition < 0 || aPosition >= aStream.Size())
        throw EOTLFTableReaderException(
            QStringLiteral("Offset of %1 lies outside the table").arg(QString::fromLatin1(aWhat)));
    aStream.Seek(aPosition);
}

// Checks a whole block of records before the first is read, so a damaged count is refused before
// memory is reserved for it. The product is 64-bit: even the largest 32-bit count times 8 does not
// overflow.
void RequireCount(TByteReader &aStream, qint64 aCount, qint64 aSize, const char *aWhat)
{
    if (!aStream.CanRead(aCount * aSize))
        throw EOTLFTableReaderException(
            QStringLiteral("%1 has more records than the table holds").arg(QString::fromLatin1(aWhat)));
}

QList<quint16> ReadOffsets16(TByteReader &aStream, int aCount, const char *aWhat)
{
    // One check covers the whole array, 2 bytes an entry, so the loop below needs none.
    RequireCount(aStream, aCount, 2, aWhat);
    QList<quint16> result;
    result.reserve(aCount);
    for (int i = 0; i < aCount; ++i)
        result << aStream.ReadUInt16();
    return result;
}

using TTagRecords = QList<QPair<quint32, quint16>>;

// The (tag, offset) records of a ScriptList, a FeatureList or a Script table.
TTagRecords ReadTagRecords(TByteReader &aStream, int aCount, const char *aWhat)
{
    // Each record is a 4-byte tag and a 2-byte offset, so 300 records need 1800 bytes.
    RequireCount(aStream, aCount, 6, aWhat);
    TTagRecords records;
    records.reserve(aCount);
    for (int i = 0; i < aCount; ++i) {
        const quint32 tag = ReadTagSignature(aStream);
        records.append({tag, aStream.ReadUInt16()});
    }
    return records;
}

// The used axis a condition names by its position in the font's locations.
TVariationAxis *AxisAtLocation(const TOpenTypeFeatureSet &aSet, int aIndex)
{
    const TLayoutFont *font = aSet.Font();
    TVariationAxes *axes = font ? font->Axes() : nullptr;
    // The index comes straight from the file and may name an axis the font lacks; callers have to
    // expect null.
    if (!axes || !axes->ValidAxisId(aIndex))
        return nullptr;
    for (const auto &axis : *axes)
        if (axis->axisUsed && axis->LocationIndex() == aIndex)
            return axis.get();
    return nullptr;
}

// Ends the set's fast glyph-id look-up on every exit.
class TFastGlyphIdBracket {
public:
    explicit TFastGlyphIdBracket(TGlyphClassList &aClasses) : fClasses(aClasses) { fClasses.BeginFastGlyphId(); }
    ~TFastGlyphIdBracket() { fClasses.EndFastGlyphId(); }

private:
    TGlyphClassList &fClasses;
};

// Adds the source's features to the target, sharing the same feature objects. A required feature
// the target already has stays; the source's one only fills an empty slot.
void AppendFeatures(TOpenTypeFeatureLanguage &aTarget, const TOpenTypeFeatureLanguage &aSource)
{
    for (const auto &feature : aSource.Features())
        aTarget.Features().Add(feature.get());
    if (!aTarget.RequiredFeature())
        aTarget.SetRequiredFeature(aSource.RequiredFeature());
}

} // namespace

quint32 MakeIndexTag(int aIndex)
{
    const QByteArray text = QByteArray::number(aIndex).rightJustified(4, '_').left(4);
    return TagSignature(text[0], text[1], text[2], text[3]);
}

const TReaderLookup *TReaderLookupList::FindByOffset(qint64 aOffset) const
{
    for (const TReaderLookup &entry : fItems)
        if (entry.Offset() == aOffset)
            return &entry;
    return nullptr;
}

TOpenTypeFeatureSetReader::TOpenTypeFeatureSetReader(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

TOpenTypeFeatureSetReader::~TOpenTypeFeatureSetReader() = default;

void TOpenTypeFeatureSetReader::Warning(const QString &aMsg)
{
    // Collected before the handler is asked, so the message is on record even when the handler
    // stops the load.
    TWarningCollector::Add(aMsg);
    if (!fOnWarning)
        return;
    // The handler may set this to false, which turns the warning into an error; left alone,
    // reading goes on.
    bool goOn = true;
    fOnWarning(aMsg, goOn);
    if (!goOn)
        RaiseError(aMsg);
}

// Reads one table from the stream's current position. Lookup entries are appended to fLookupList,
// which is not emptied here, so the table's indices only fit when the list starts out empty.
void TOpenTypeFeatureSetReader::LoadFromStream(TByteReader &aStream)
{
    fLookupOffset = fFeatureSet->Lookups().Count();
    // Features already in the set push this table's features back: with 12 present, the table's
    // feature 3 is the set's feature 15. This has to be taken before any feature is added.
    fFeatureOffset = fFeatureSet->Features().Count();
    // Taken before this table adds scripts of its own, so it tells whether an earlier table
    // supplied any.
    fScriptLangCheck = !fFeatureSet->Scripts().IsEmpty();
    // The feature set is the reader's until the table is read.
    const TLayoutEdits::THold hold;

    // The header's offsets count from here, not from the start of the stream.
    const qint64 start = aStream.Position();
    RequireCount(aStream, 1, kHeaderSize, "The header");
    const quint16 major = aStream.ReadUInt16();
    const quint16 minor = aStream.ReadUInt16();
    const quint16 scriptList = aStream.ReadUInt16();
    const quint16 featureList = aStream.ReadUInt16();
    const quint16 lookupList = aStream.ReadUInt16();
    if (major > 1) {
        TWarningCollector::AddFmt(QStringLiteral("Unsupported OpenType Header Version %d.%d"), {major, minor});
        return;
    }
    // Only version 1.1 has this fourth offset, and it is 32 bits wide; zero stands for no feature
    // variations.
    const quint32 featureVariations = minor == 1 ? aStream.ReadUInt32() : 0;
    TVariationIndexMasters indexMasters;
    // Declared after the memo and therefore destroyed before it, so the set never holds a pointer
    // to a memo that is gone.
    const TReadingMastersBracket bracket(*fFeatureSet, indexMasters);

    // Features resolve lookup indices through the reader's lookup list, and
    // language systems and variations resolve feature indices: the order is fixed.
    if (lookupList < kHeaderSize)
        TWarningCollector::Add(QStringLiteral(" !! Offset < 10, no valid lookuplist exists!"));
    else
        ReadPart([&] { ReadLookupList(aStream, start + lookupList); });
    if (featureList < kHeaderSize)
        TWarningCollector::Add(QStringLiteral(" !! Offset < 10, no valid featurelist exists!"));
    else
        ReadPart([&] { ReadFeatureList(aStream, start + featureList); });
    if (scriptList < kHeaderSize)
        TWarningCollector::Add(QStringLiteral(" !! Offset < 10, no valid scriptslist exists!"));
    else
        ReadPart([&] { ReadScriptList(aStream, start + scriptList); });
    if (featureVariations != 0)
        ReadPart([&] { ReadFeatureVariations(aStream, start + featureVariations); });
}

void TOpenTypeFeatureSetReader::ReadPart(const std::function<void()> &aRead)
{
    // A list the table cannot hold is skipped like a missing one; the other
    // lists are still read.
    try {
        // Only the table reader's own exception type is caught below; any other leaves the load.
        aRead();
    } catch (const EOTLFTableReaderException &e) {
        Warning(e.Message());
    }
}

void TOpenTypeFeatureSetReader::ReadLookupList(TByteReader &aStream, qint64 aStart)
{
    SeekInside(aStream, aStart, "the LookupList");
    // All offsets are taken in one go, because reading a lookup moves the stream away from this
    // array.
    const QList<quint16> offsets = ReadOffsets16(aStream, aStream.ReadUInt16(), "The LookupList");
    {
        TFastGlyphIdBracket bracket(fFeatureSet->GlyphClasses());
        for (const quint16 offset : offsets)
            ReadLookup(aStream, aStart + offset);
    }
    // Nested lookup records of contextual rules count in this table's lookup
    // indices, empty entries included.
    TFeatureSetLookupList tableLookups(fFeatureSet);
    // Entries without a lookup are added too. Leaving them out would shift every later index, and
    // nested rules would call the wrong lookup.
    for (int i = 0; i < fLookupList.Count(); ++i)
        tableLookups.AddShared(fLookupList.Items(i).Lookup());
    // Waits until all lookups are read, since a contextual rule may name a lookup that comes later
    // in the list.
    fFeatureSet->ResolveReferences(&tableLookups);
    fFeatureSet->MoveRevToActualLookups();
}

// Reads one entry of the list and adds exactly one entry to fLookupList on every path that
// returns, be it with a lookup or with null. Feature tables and nested rules count on that.
void TOpenTypeFeatureSetReader::ReadLookup(TByteReader &aStream, qint64 aStart)
{
    // Font compilers store identical lookups once and let several entries of
    // the list point at them, so this is normal and only worth a log line;
    // each entry gets a lookup of its own, as features name entries.
    if (fLookupList.FindByOffset(aStart))
        LogInfo(QStringLiteral("Lookup has already been processed! We just do it again..."));
    // Lives outside the try block so that the handler below can record it; it stays 0 when the
    // lookup's position is already out of range.
    int type = 0;
    try {
        SeekInside(aStream, aStart, "a Lookup table");
        type = aStream.ReadUInt16();
        quint16 flag = aStream.ReadUInt16();
        const QList<quint16> offsets = ReadOffsets16(aStream, aStream.ReadUInt16(), "A Lookup table");
        TGlyphClass *filterClass = nullptr;
        // The index of the filtering set is stored after the subtable offsets, so it can only be
        // read once those are consumed. When the font has no such set, the flag is cleared rather
        // than left pointing at nothing.
        if (flag & kLookupFlagUseMarkFilteringSet) {
            const quint16 set = aStream.ReadUInt16();
            if (fFeatureSet->FilterClasses().ValidIndex(set))
                filterClass = fFeatureSet->FilterClasses()[set];
            else
                flag &= ~kLookupFlagUseMarkFilteringSet;
        }
        TGlyphClass *attachClass = nullptr;
        // The high byte of the flag is a mark attachment class and zero means none: 0x0300 picks
        // class 3, while 0x0008 is below the limit and picks nothing.
        if (flag > 0xFF && fFeatureSet->AttachClasses().ValidIndex(flag >> 8))
            attachClass = fFeatureSet->AttachClasses()[flag >> 8];

        std::unique_ptr<TAbstractFeatureSetLookup> lookup = GetLookupClass(type);
        lookup->SetFlags(flag);
        lookup->SetFilterClass(filterClass);
        // The filtering set has precedence; the attachment class is used only when there is no
        // set.
        if (!lookup->FilterClass())
            lookup->SetFilterClass(attachClass);
        lookup->NormalizeMarks();
        // The object made so far stands for the wrapper only. The real lookup takes over its flags
        // and filter class, because the subtables it is read from carry neither.
        if (lookup->LookupKind() == kExtensionKind) {
            std::unique_ptr<TAbstractFeatureSetLookup> real = ReadExtension(aStream, aStart, offsets, type);
            if (real) {
                real->SetFilterClass(lookup->FilterClass());
                real->SetFlags(lookup->Flags());
            }
            // May become null when no real type could be established; the test below handles that
            // like an unknown type.
            lookup = std::move(real);
        } else if (!lookup->IsUnknown()) {
            ReadSubTables(aStream, *lookup, aStart, offsets);
        }
        if (!lookup || lookup->IsUnknown()) {
            // Keeps the place of a lookup that cannot be represented, so the indices after it
            // still fit.
            fLookupList.AddLookup(aStart, nullptr, type);
            return;
        }
        // The set takes ownership; the reader's list only records the lookup with its offset and
        // type.
        fLookupList.AddLookup(aStart, fFeatureSet->Lookups().Add(std::move(lookup)), type);
    } catch (const EOTLFTableReaderException &e) {
        fLookupList.AddLookup(aStart, nullptr, type);
        Warning(e.Message());
    }
}

// Reads the subtables at the given offsets, which count from the start of the lookup. A failing
// one is taken out again and the others remain, so a lookup can end up with fewer subtables than
// the file lists, or with none.
void TOpenTypeFeatureSetReader::ReadSubTables(TByteReader &aStream, TAbstractFeatureSetLookup &aLookup, qint64 aStart,
                                              const QList<quint16> &aOffsets)
{
    for (const quint16 offset : aOffsets) {
        TAbstractFeatureSetLookupSub *sub = aLookup.AddSubTable();
        // Any standard exception is caught here, not only the reader's own, so that trouble inside
        // one subtable cannot cost the whole lookup.
        try {
            SeekInside(aStream, aStart + offset, "a subtable");
            // Subtables read from just after their format field.
            aStream.ReadUInt16();
            sub->LoadFromFontStream(aStream);
            sub->SortItems();
        } catch (const std::exception &e) {
            aLookup.SubTables().Remove(sub);
            TWarningCollector::AddFmt(QStringLiteral("Failed to load subtable! \"%s\""),
                                      {QString::fromUtf8(e.what())});
        }
    }
}

// Builds the real lookup behind an extension lookup, following each record to the subtable it
// points at. Returns null when the type is unknown, is itself an extension, or could not be read
// from any record.
std::unique_ptr<TAbstractFeatureSetLookup> TOpenTypeFeatureSetReader::ReadExtension(TByteReader &aStream,
                                                                                   qint64 aStart,
                                                                                   const QList<quint16> &aOffsets,
                                                                                   int &aType)
{
    // The first extension subtable fixes the real type; later ones are read
    // as that type whatever their own record says.
    std::unique_ptr<TAbstractFeatureSetLookup> real;
    for (const quint16 offset : aOffsets) {
        TAbstractFeatureSetLookupSub *sub = nullptr;
        try {
            const qint64 position = aStart + offset;
            SeekInside(aStream, position, "an extension subtable");
            RequireCount(aStream, 1, 8, "An extension subtable");
            aStream.ReadUInt16();
            const quint16 type = aStream.ReadUInt16();
            const quint32 extensionOffset = aStream.ReadUInt32();
            // Still null after a record that failed before its type was read; the next readable
            // record then decides.
            if (!real) {
                // Handed back to the caller, so the list records the real type and not the
                // extension's.
                aType = type;
                real = GetLookupClass(type);
                // An extension of an extension is no lookup of its own.
                if (real->LookupKind() == kExtensionKind)
                    return nullptr;
            }
            if (real->IsUnknown())
                return nullptr;
            sub = real->AddSubTable();
            // This offset counts from the extension record, not from the lookup: with the lookup
            // at 100, the record at offset 12 and an extension offset of 400, the subtable is at
            // 512.
            SeekInside(aStream, position + extensionOffset, "an extended subtable");
            aStream.ReadUInt16();
            sub->LoadFromFontStream(aStream);
            sub->SortItems();
        } catch (const std::exception &e) {
            // Null when the failure came before a subtable was added, so there is nothing to take
            // back.
            if (sub)
                real->SubTables().Remove(sub);
            TWarningCollector::AddFmt(QStringLiteral("Failed to load subtable! \"%s\""),
                                      {QString::fromUtf8(e.what())});
        }
    }
    return real;
}

void TOpenTypeFeatureSetReader::ReadFeatureList(TByteReader &aStream, qint64 aStart)
{
    SeekInside(aStream, aStart, "the FeatureList");
    const TTagRecords records = ReadTagRecords(aStream, aStream.ReadUInt16(), "The FeatureList");
    for (int i = 0; i < records.size(); ++i) {
        const quint32 tag = BlankTag(records[i].first) ? MakeIndexTag(i) : records[i].first;
        // Every record makes its feature, so later indices stay in place.
        TOpenTypeFeature *feature = fFeatureSet->AddFeature(tag);
        try {
            // Offsets count from the start of the FeatureList. When this fails, the feature stays
            // in the set with what it has.
            ReadFeature(aStream, aStart + records[i].second, *feature);
        } catch (const EOTLFTableReaderException &e) {
            Warning(e.Message());
        }
    }
}

void TOpenTypeFeatureSetReader::ReadFeature(TByteReader &aStream, qint64 aStart, TOpenTypeFeature &aFeature)
{
    SeekInside(aStream, aStart, "a Feature table");
    const quint16 paramsOffset = aStream.ReadUInt16();
    // Read before the parameters, because following their offset moves the stream away from the
    // indices.
    const QList<quint16> indices = ReadOffsets16(aStream, aStream.ReadUInt16(), "A Feature table");
    if (paramsOffset != 0)
        ReadFeatureParams(aStream, aStart + paramsOffset, aFeature.Tag());
    for (const quint16 index : indices) {
        // The index counts in this table's list, so it is checked against the reader's entries and
        // not against the lookups of the set.
        if (index >= fLookupList.Count()) {
            Warning(QStringLiteral("Feature is referencing a lookuptable that is out of bounds"));
            continue;
        }
        // Null for an entry whose lookup was skipped; the feature then simply goes without it.
        if (TAbstractFeatureSetLookup *lookup = fLookupList.Items(index).Lookup())
            aFeature.Lookups().Add(lookup);
    }
}

// Stores parameters by the kind of tag: character variants, the size feature or stylistic sets.
// They are kept in the set, not in the feature. Numbers in tags start at 1 and the arrays at 0, so
// number 7 is held at place 6.
void TOpenTypeFeatureSetReader::ReadFeatureParams(TByteReader &aStream, qint64 aStart, quint32 aTag)
{
    const int number = TOpenTypeFeatureTagRec::FromSignature(aTag).TagIndex();
    TFeatureParams &params = fFeatureSet->FeatureParams();
    SeekInside(aStream, aStart, "FeatureParams");
    if (TagStartsWith(aTag, 'c', 'v') && number >= 1 && number <= 99) {
        TCharacterVariant &variant = params.CharacterVariants.Items[size_t(number - 1)];
        // The first table read for a number wins; features repeated for other languages often
        // share one.
        if (variant.IsAvailable)
            return;
        // This array borrows the stream's bytes without copying them, so it must not outlive the
        // stream's data. It runs to the end of the stream, as the length of the parameters is not
        // known yet.
        const QByteArray rest = QByteArray::fromRawData(aStream.Data() + aStart, aStream.Size() - aStart);
        try {
            params.CharacterVariants.LoadFeatureParamsFromStream(number - 1, rest);
        } catch (const FontException &e) {
            // Drops what was half read, so that a later feature with the same number can still
            // supply its parameters.
            variant.Clear();
            Warning(e.Message());
        }
        return;
    }
    if (aTag == kSizeTag) {
        TFeatureParamOpticalSize &size = params.OpticalSize;
        size.DesignSize = aStream.ReadUInt16();
        size.SubfamilyValue = aStream.ReadUInt16();
        size.UISubfamilyNameID = aStream.ReadUInt16();
        size.RangeStartAfter = aStream.ReadUInt16();
        size.RangeEndAt = aStream.ReadUInt16();
        return;
    }
    if (TagStartsWith(aTag, 's', 's') && number >= 1 && number <= 20) {
        // Skips the version field in front of the name id.
        aStream.ReadUInt16();
        // The first table read wins.
        int &id = params.StylisticSets.Ids[size_t(number - 1)];
        const quint16 nameId = aStream.ReadUInt16();
        // A negative id marks a set that has no name yet.
        if (id < 0)
            id = nameId;
        return;
    }
    TWarningCollector::Add(QStringLiteral("Offset to an unknown Feature Parameters table ") + FeatureTagToText(aTag));
}

void TOpenTypeFeatureSetReader::ReadScriptList(TByteReader &aStream, qint64 aStart)
{
    SeekInside(aStream, aStart, "the ScriptList");
    const TTagRecords records = ReadTagRecords(aStream, aStream.ReadUInt16(), "The ScriptList");
    for (int i = 0; i < records.size(); ++i) {
        quint32 tag = records[i].first;
        // Four NULs or four spaces are taken as the default script. Any other mix of blanks gets a
        // tag from its index, so record 3 becomes ___3.
        if (tag == 0 || tag == kBlankTag)
            tag = kDefaultScriptTag;
        if (BlankTag(tag))
            tag = MakeIndexTag(i);
        // Built apart from the set, so a script that fails halfway leaves no trace in it.
        auto script = std::make_unique<TOpenTypeFeatureScript>(fFeatureSet, tag);
        try {
            ReadScript(aStream, aStart + records[i].second, *script);
        } catch (const EOTLFTableReaderException &e) {
            Warning(e.Message());
            continue;
        }
        TOpenTypeFeatureScriptList &scripts = fFeatureSet->Scripts();
        // Finds scripts of an earlier table as well as a repeated record in this one; either way
        // the set keeps a single script for the tag.
        if (TOpenTypeFeatureScript *existing = scripts.FindByTag(tag)) {
            MergeScript(*existing, *script);
            continue;
        }
        scripts.Add(std::move(script));
        scripts.SortByName();
    }
}

TOpenTypeFeatureLanguage *TOpenTypeFeatureSetReader::TakeLanguage(TOpenTypeFeatureScript &aScript, quint32 aTag)
{
    // Into an empty set, duplicate records stay separate languages.
    return fScriptLangCheck ? aScript.ForceLanguage(aTag) : aScript.AddLanguage(aTag);
}

// Reads the named language systems first and the default one last. A failure in any of them is not
// caught here, so the caller drops the whole script.
void TOpenTypeFeatureSetReader::ReadScript(TByteReader &aStream, qint64 aStart, TOpenTypeFeatureScript &aScript)
{
    SeekInside(aStream, aStart, "a Script table");
    const quint16 defaultOffset = aStream.ReadUInt16();
    const TTagRecords records = ReadTagRecords(aStream, aStream.ReadUInt16(), "A Script table");
    for (int i = 0; i < records.size(); ++i) {
        quint32 tag = records[i].first;
        quint32 fixed = 0;
        // The tag is replaced only when the call reports a correction; otherwise it stays as
        // stored.
        if (TryFixLanguageTagCase(tag, fixed))
            tag = fixed;
        if (BlankTag(tag))
            tag = MakeIndexTag(i);
        ReadLangSys(aStream, aStart + records[i].second, *TakeLanguage(aScript, tag));
    }
    // The default language system has an offset of its own instead of a record and is kept under
    // tag 0. Zero as offset means the script has none.
    if (defaultOffset != 0)
        ReadLangSys(aStream, aStart + defaultOffset, *TakeLanguage(aScript, 0));
}

void TOpenTypeFeatureSetReader::ReadLangSys(TByteReader &aStream, qint64 aStart, TOpenTypeFeatureLanguage &aLanguage)
{
    SeekInside(aStream, aStart, "a LangSys table");
    // Skips the reserved lookup order field.
    aStream.ReadUInt16();
    const quint16 required = aStream.ReadUInt16();
    const QList<quint16> indices = ReadOffsets16(aStream, aStream.ReadUInt16(), "A LangSys table");
    const TOpenTypeFeatureList &features = fFeatureSet->Features();
    // The required feature comes first, marked so that it is written back as
    // required: an engine applies it only from that slot.
    if (required != kNoRequiredFeature && features.ValidIndex(fFeatureOffset + required)) {
        aLanguage.Features().Add(features[fFeatureOffset + required]);
        aLanguage.SetRequiredFeature(features[fFeatureOffset + required]);
    }
    // An index without a feature behind it is passed over. The shift leads past the features that
    // were in the set before this table: with an offset of 12, index 3 means feature 15.
    for (const quint16 index : indices)
        if (features.ValidIndex(fFeatureOffset + index))
            aLanguage.Features().Add(features[fFeatureOffset + index]);
}

// Merges a newly read script into one with the same tag. A language that only one side names would
// otherwise lose the other side's default features, because an engine uses the default system only
// for languages that are not listed.
void TOpenTypeFeatureSetReader::MergeScript(TOpenTypeFeatureScript &aExisting, const TOpenTypeFeatureScript &aNew)
{
    TOpenTypeFeatureLanguage *existingDefault = aExisting.DefaultLanguage();
    const TOpenTypeFeatureLanguage *newDefault = aNew.DefaultLanguage();
    // Say the script has only a default with feature A, and the new one has a language with B and
    // a default with C. The language then gets B and A, and the default gets A and C.
    if (aExisting.Languages().IsEmpty() && !aNew.Languages().IsEmpty()) {
        // A language only the new table names also keeps the existing
        // table's default features, as it had them before.
        for (const auto &language : aNew.Languages()) {
            TOpenTypeFeatureLanguage *target = aExisting.ForceLanguage(language->Tag());
            AppendFeatures(*target, *language);
            if (existingDefault)
                AppendFeatures(*target, *existingDefault);
        }
    } else if (!aExisting.Languages().IsEmpty() && aNew.Languages().IsEmpty()) {
        // The mirror case: each existing language is extended by the new table's default features.
        if (newDefault)
            for (const auto &language : aExisting.Languages())
                AppendFeatures(*language, *newDefault);
    } else {
        for (const auto &language : aNew.Languages())
            AppendFeatures(*aExisting.ForceLanguage(language->Tag()), *language);
    }
    // Done last, so the default features handed to languages above are still those from before the
    // merge.
    if (newDefault)
        AppendFeatures(*aExisting.ForceLanguage(0), *newDefault);
}

void TOpenTypeFeatureSetReader::ReadFeatureVariations(TByteReader &aStream, qint64 aStart)
{
    SeekInside(aStream, aStart, "the FeatureVariations");
    // Skips the two halves of the version number.
    aStream.ReadUInt16();
    aStream.ReadUInt16();
    const quint32 count = aStream.ReadUInt32();
    // Every record holds two 32-bit offsets, one to its conditions and one to its substitutions,
    // both counted from the start of this table.
    RequireCount(aStream, count, 8, "The FeatureVariations");
    QList<QPair<quint32, quint32>> records;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 conditions = aStream.ReadUInt32();
        records.append({conditions, aStream.ReadUInt32()});
    }
    // Works from the copied records, because each one sends the stream elsewhere.
    for (const auto &[conditions, substitution] : records) {
        TOpenTypeFeatureVariation *variation = fFeatureSet->Variations().AddVariation();
        try {
            ReadConditionSet(aStream, aStart + conditions, *variation);
            ReadFeatureTableSubstitution(aStream, aStart + substitution, *variation);
        } catch (const EOTLFTableReaderException &e) {
            Warning(e.Message());
        }
    }
}

void TOpenTypeFeatureSetReader::ReadConditionSet(TByteReader &aStream, qint64 aStart,
                                                 TOpenTypeFeatureVariation &aVariation)
{
    SeekInside(aStream, aStart, "a ConditionSet");
    const int count = aStream.ReadUInt16();
    RequireCount(aStream, count, 4, "A ConditionSet");
    QList<quint32> offsets;
    for (int i = 0; i < count; ++i)
        offsets << aStream.ReadUInt32();
    for (const quint32 offset : offsets) {
        SeekInside(aStream, aStart + offset, "a Condition");
        // Format 1 is the range on a single axis; conditions in other formats are passed over.
        if (aStream.ReadUInt16() != 1)
            continue;
        TVariationAxis *axis = AxisAtLocation(*fFeatureSet, aStream.ReadUInt16());
        if (!axis)
            continue;
        // The file stores the minimum first, whereas AddCondition takes the maximum first.
        const double minimum = aStream.ReadF2Dot14();
        const double maximum = aStream.ReadF2Dot14();
        aVariation.AddCondition(axis, maximum, minimum);
    }
}

// Pairs features of this table with alternates read from the same stream. An alternate is an
// ordinary feature added to the set, linked to the one it replaces through the variation.
void TOpenTypeFeatureSetReader::ReadFeatureTableSubstitution(TByteReader &aStream, qint64 aStart,
                                                             TOpenTypeFeatureVariation &aVariation)
{
    SeekInside(aStream, aStart, "a FeatureTableSubstitution");
    aStream.ReadUInt16();
    aStream.ReadUInt16();
    const int count = aStream.ReadUInt16();
    RequireCount(aStream, count, 6, "A FeatureTableSubstitution");
    QList<QPair<quint16, quint32>> records;
    for (int i = 0; i < count; ++i) {
        const quint16 index = aStream.ReadUInt16();
        records.append({index, aStream.ReadUInt32()});
    }
    const TOpenTypeFeatureList &features = fFeatureSet->Features();
    for (const auto &[index, offset] : records) {
        // A damaged record must not take the whole table with it.
        if (!features.ValidIndex(fFeatureOffset + index)) {
            Warning(QStringLiteral("A feature variation substitutes feature %1, which does not exist").arg(index));
            continue;
        }
        TOpenTypeFeature *replaced = features[fFeatureOffset + index];
        // Tested before the alternate is made, so a bad offset leaves no stray feature in the set.
        if (aStart + offset >= aStream.Size()) {
            Warning(QStringLiteral("Offset of a substitute feature lies outside the table"));
            continue;
        }
        // The alternate takes the tag of the feature it replaces, since its own table stores none.
        TOpenTypeFeature *alternate = fFeatureSet->AddFeature(replaced->Tag());
        try {
            ReadFeature(aStream, aStart + offset, *alternate);
        } catch (const EOTLFTableReaderException &e) {
            Warning(e.Message());
        }
        // Reached after a failed read too; the alternate is then linked with whatever it received.
        aVariation.Substitutions().AddSubstitution(replaced, alternate);
    }
}

// Type numbers mean different things in the two tables: type 2 is a multiple substitution here and
// a pair adjustment in GPOS, so each table needs a reader of its own.
std::unique_ptr<TAbstractFeatureSetLookup> TGSUBOpenTypeFeatureSetReader::GetLookupClass(int aType) const
{
    return TOpenTypeFeatureSet::GetGSUBLookupType(FeatureSet(), aType);
}

std::unique_ptr<TAbstractFeatureSetLookup> TGPOSOpenTypeFeatureSetReader::GetLookupClass(int aType) const
{
    return TOpenTypeFeatureSet::GetGPOSLookupType(FeatureSet(), aType);
}

} // namespace vt
