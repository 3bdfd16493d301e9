/*
 * Converts between the records of the name table and the platform, language and name lists of
 * NameList, and looks names up in those lists. Both loaders go through Load, which replaces the
 * whole list with decoded Unicode text. Saving flattens the list into temporary records, lets
 * shorter texts share the bytes of longer ones, sorts the records, lays out the storage and checks
 * its limits before the first byte goes out. The lookups leave the list alone and differ in how
 * far they fall back: from one platform and language to others, or to nothing.
 */
#include "sfnt/TableName.h"

#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "sfnt/GeneralFontInfo.h"
#include "sfnt/NameStringEncoding.h"

#include <algorithm>
#include <optional>

namespace vt {

namespace {

// Three 16-bit header fields make 6 bytes and six 16-bit record fields make 12. Both the record
// seek in Load and the storage start in SaveToStream are computed from these.
constexpr qint64 kHeaderSize = 6;
constexpr qint64 kRecordSize = 12;
// The Windows language ID of US English. Macintoshes number languages differently, with English as
// 0, so lookups on platform 1 pass 0 instead.
constexpr quint16 kEnglish = 1033;

// One record of the table being written, its text in stored units.
struct TExtendedNameField {
    quint16 PlatformID = 0;
    quint16 EncodingID = 0;
    quint16 LanguageID = 0;
    quint16 NameID = 0;
    QString Units;
    // Kept in 64 bits so that an oversized text is still seen as such by the limit check in
    // SaveToStream, before the value is narrowed to 16 bits.
    qint64 StringLength = 0;  // bytes in the file
    qint64 StringOffset = -1; // in the storage; -1 until laid out
    // Not owned. It stays valid while the vector is sorted, because sorting moves the unique_ptrs
    // and not the records they hold.
    TExtendedNameField *EmbeddedField = nullptr;
    qint64 EmbeddedOffset = 0; // unit position inside the host's text
};

// The IDs kept by a light load are the ones TFoundNames asks for, so AddFontNameInfo finds its
// names after either kind of load. An ID newly gathered there must be added here too.
bool IsLightNameId(quint16 aNameID)
{
    switch (aNameID) {
    case 1: case 2: case 4: case 6: case 16: case 17:
        return true;
    default:
        return false;
    }
}

// Makes one record per name, in list order, and encodes its text for the platform. An empty text
// still gets a record, with length 0. Lengths are units times unit width: 5 units of 2 bytes give
// 10.
std::vector<std::unique_ptr<TExtendedNameField>> Flatten(const TNameList &aList)
{
    std::vector<std::unique_ptr<TExtendedNameField>> fields;
    for (int p = 0; p < aList.Count(); ++p) {
        const TNamePlatformList &platform = *aList.Get(p);
        for (int l = 0; l < platform.Count(); ++l) {
            const TNameLanguageList &language = *platform.Get(l);
            for (int f = 0; f < language.Count(); ++f) {
                auto field = std::make_unique<TExtendedNameField>();
                field->PlatformID = platform.PlatformID;
                field->EncodingID = quint16(platform.PlatformSpecificEncodingID);
                field->LanguageID = language.LanguageID;
                field->NameID = language.Get(f)->NameID;
                field->Units = NameTextToStoredUnits(platform.PlatformID, platform.PlatformSpecificEncodingID,
                                                     language.Get(f)->NameString);
                field->StringLength = field->Units.size() * NameUnitWidth(platform.PlatformID);
                fields.push_back(std::move(field));
            }
        }
    }
    return fields;
}

// Longest first: a text found inside an earlier one of the same width is
// stored there. Hosts may themselves sit inside longer texts.
void ShareStorage(std::vector<std::unique_ptr<TExtendedNameField>> &aFields)
{
    // Every possible host must precede its guests, as the inner loop looks only at later records.
    // This also means that links run from later to earlier records and cannot form a circle. Of
    // two equal texts, the earlier one becomes the host.
    std::stable_sort(aFields.begin(), aFields.end(), [](const auto &a, const auto &b) {
        return a->StringLength > b->StringLength;
    });
    for (size_t i = 0; i < aFields.size(); ++i) {
        TExtendedNameField &host = *aFields[i];
        for (size_t j = i + 1; j < aFields.size(); ++j) {
            TExtendedNameField &guest = *aFields[j];
            // The first host found is kept. Widths must agree because the search compares units,
            // not bytes: the same characters take different bytes at another width.
            if (guest.EmbeddedField || NameUnitWidth(host.PlatformID) != NameUnitWidth(guest.PlatformID))
                continue;
            const qsizetype at = host.Units.indexOf(guest.Units);
            if (at < 0)
                continue;
            guest.EmbeddedField = &host;
            guest.EmbeddedOffset = at;
        }
    }
}

// Follows the links up to the record that has its own storage, adding each step in bytes. A guest
// at unit 3 of a 2-byte host stored at 10 resolves to 3 * 2 + 10 = 16. Hosts and guests share one
// unit width, so the guest's platform serves for the conversion. Valid only once SaveToStream has
// set StringOffset on the records without a host.
qint64 ResolvedOffset(const TExtendedNameField &aField)
{
    qint64 offset = 0;
    const TExtendedNameField *field = &aField;
    while (field->EmbeddedField) {
        offset += field->EmbeddedOffset * NameUnitWidth(field->PlatformID);
        field = field->EmbeddedField;
    }
    return offset + field->StringOffset;
}

[[noreturn]] void RaiseTooLarge()
{
    RaiseFontException(QStringLiteral("One or more naming fields too large. Check fields in Font Properties dialog."));
}

// The values AddFontNameInfo gathers; a value found once is kept.
struct TFoundNames {
    std::optional<QString> FullName, Family, Style, PreferredFamily, PreferredStyle, KnownByWindows, PostScript;

    // Tells when the search through further languages may stop. The preferred names and the
    // PostScript name are not counted: many fonts have no preferred names, and waiting for them
    // would force a walk through every language.
    bool Complete() const { return FullName && Family && Style && KnownByWindows; }

    // Fills only values that are still unset, so the order of the calls decides which language or
    // platform wins. Name 4 serves both the full name and the name known by Windows.
    void FillMissing(const TNameLanguageList &aLanguage)
    {
        const auto fill = [&aLanguage](std::optional<QString> &aValue, quint16 aNameID) {
            QString text;
            if (!aValue && aLanguage.GetNameString(aNameID, text))
                aValue = text;
        };
        fill(FullName, 4);
        fill(Family, 1);
        fill(Style, 2);
        fill(PreferredFamily, 16);
        fill(PreferredStyle, 17);
        fill(KnownByWindows, 4);
    }

    // Accepts null, so a caller can pass the result of GetPlatform directly. Languages are tried
    // in list order until the four main names are there.
    void FillMissing(const TNamePlatformList *aPlatform)
    {
        if (!aPlatform)
            return;
        for (int l = 0; l < aPlatform->Count() && !Complete(); ++l)
            FillMissing(*aPlatform->Get(l));
    }

    // A Windows platform's English names come first and give the PostScript
    // name.
    void FromWindowsEnglish(const TNameLanguageList &aLanguage)
    {
        QString text, family, style;
        // Without name 4 the full name is joined from family and style, so "Sample" and "Bold"
        // give "Sample Bold". KnownByWindows is not given the joined text; it stays open for a
        // name 4 from another language.
        if (aLanguage.GetNameString(4, text)) {
            FullName = text;
            KnownByWindows = text;
        } else if (aLanguage.GetNameString(1, family) && aLanguage.GetNameString(2, style)) {
            FullName = family + QLatin1Char(' ') + style;
        }
        FillMissing(aLanguage);
        // The only place that sets PostScript, so it stays unset when no Windows English list is
        // used.
        if (aLanguage.GetNameString(6, text))
            PostScript = text;
    }
};

} // namespace

TTableName::TTableName(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableName", "name");
}

void TTableName::LoadFromStream(TByteReader &aReader)
{
    Load(aReader, false);
}

void TTableName::LoadFromStreamLight(TByteReader &aReader)
{
    Load(aReader, true);
}

// Seeks to each record anew, since reading a text moves the reader into the storage. Record 2, for
// example, starts at 6 + 12 * 2 = 30. The old names are dropped first.
void TTableName::Load(TByteReader &aReader, bool aLight)
{
    Clear();
    aReader.Seek(0);
    const quint16 format = aReader.ReadUInt16();
    const quint16 countRead = aReader.ReadUInt16();
    const qint64 storageOffset = aReader.ReadUInt16();
    if (format != 0 && !aLight)
        TWarningCollector::Add(
            QStringLiteral("(Warning level: low) FormatSelector is supposed to be zero but is %1").arg(format));
    const qint64 count = ClampCount(aReader, countRead, kRecordSize, "count");
    for (qint64 i = 0; i < count; ++i) {
        aReader.Seek(kHeaderSize + kRecordSize * i);
        const quint16 platformID = aReader.ReadUInt16();
        const quint16 encodingID = aReader.ReadUInt16();
        const quint16 languageID = aReader.ReadUInt16();
        const quint16 nameID = aReader.ReadUInt16();
        // In a format 1 table a record outside every known range ends the list.
        if (format != 0 && platformID > 4 && encodingID > 10 && nameID > 20)
            break;
        const qint64 length = aReader.ReadUInt16();
        const qint64 start = storageOffset + aReader.ReadUInt16();
        // A record whose text would run past the end of the table is skipped alone, and the
        // following ones are still read. A text ending exactly at the end is accepted.
        if (start + length > aReader.Size() || (aLight && !IsLightNameId(nameID)))
            continue;
        aReader.Seek(start);
        const QString text = ReadNameText(aReader, platformID, qint16(encodingID), length);
        NameList.SetNameString(platformID, qint16(encodingID), text, nameID, languageID);
    }
}

void TTableName::SaveToStream(TByteWriter &aWriter)
{
    std::vector<std::unique_ptr<TExtendedNameField>> fields = Flatten(NameList);
    ShareStorage(fields);
    // The order by length was needed only for sharing. From here on the vector has the order of
    // the file, and the offsets below and the texts at the end must both follow it.
    std::sort(fields.begin(), fields.end(), [](const auto &a, const auto &b) {
        return std::tie(a->PlatformID, a->EncodingID, a->LanguageID, a->NameID) <
               std::tie(b->PlatformID, b->EncodingID, b->LanguageID, b->NameID);
    });
    // Only records with their own text take up storage. Guests keep the offset -1 and are placed
    // through their host.
    qint64 running = 0;
    for (const auto &field : fields) {
        if (field->EmbeddedField)
            continue;
        field->StringOffset = running;
        running += field->StringLength;
    }
    // Checked for all records before anything is written, since both values go into 16-bit fields.
    // The storage start has the same limit, which allows 5460 records: 6 + 12 * 5460 = 65526,
    // while one more gives 65538.
    for (const auto &field : fields)
        if (field->StringLength > 0xFFFF || ResolvedOffset(*field) > 0xFFFF)
            RaiseTooLarge();
    const qint64 storageStart = kHeaderSize + kRecordSize * qint64(fields.size());
    if (fields.size() > 0xFFFF || storageStart > 0xFFFF)
        RaiseTooLarge();

    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(quint16(fields.size()));
    aWriter.WriteUInt16(quint16(storageStart));
    for (const auto &field : fields) {
        aWriter.WriteUInt16(field->PlatformID);
        aWriter.WriteUInt16(field->EncodingID);
        aWriter.WriteUInt16(field->LanguageID);
        aWriter.WriteUInt16(field->NameID);
        aWriter.WriteUInt16(quint16(field->StringLength));
        aWriter.WriteUInt16(quint16(ResolvedOffset(*field)));
    }
    // Must skip the same records in the same order as the layout loop above, or the offsets
    // already written would point at the wrong bytes.
    for (const auto &field : fields)
        if (!field->EmbeddedField)
            WriteNameStoredUnits(aWriter, field->PlatformID, field->Units);
}

// Relabels the list in place and does nothing if the source is absent. The texts are held as
// Unicode, so they are encoded for the new encoding only when saved.
void TTableName::ChangePlatform(quint16 aPlatformID, qint16 aSourceEncodingID, qint16 aDestEncodingID)
{
    if (TNamePlatformList *platform = GetPlatform(aPlatformID, aSourceEncodingID))
        platform->PlatformSpecificEncodingID = aDestEncodingID;
}

void TTableName::RemoveEmptyLanguageLists()
{
    for (int p = 0; p < PlatformCount(); ++p)
        GetPlatforms(p)->RemoveEmptyLanguageLists();
}

// The English name only decides which platform is chosen; after that every language of this
// platform that has the name is passed on.
void TTableName::FillSingleNameList(TSingleNameList &aSingleNameList, quint16 aNameID, bool aIsSymbol) const
{
    const TNamePlatformList *chosen = nullptr;
    QString text;
    if (const TNamePlatformList *windows = GetPlatform(3, aIsSymbol ? 0 : 1);
        windows && windows->GetNameStringEx(kEnglish, aNameID, text))
        chosen = windows;
    else if (const TNamePlatformList *mac = GetPlatform(1, 0); mac && mac->GetNameStringEx(0, aNameID, text))
        chosen = mac;
    // Without an English name, pass 0 looks through the Windows platforms and pass 1 through the
    // others, taking the first that has the name in some language.
    for (int pass = 0; pass < 2 && !chosen; ++pass)
        for (int p = 0; p < PlatformCount() && !chosen; ++p) {
            const TNamePlatformList *platform = GetPlatforms(p);
            if ((platform->PlatformID == 3) == (pass == 0) && platform->ContainsNameId(aNameID))
                chosen = platform;
        }
    if (!chosen)
        return;
    for (int l = 0; l < chosen->Count(); ++l) {
        const TNameLanguageList &language = *chosen->Get(l);
        // Language IDs of other platforms mean nothing in the Windows numbering, so their texts
        // are filed under 1033.
        if (language.GetNameString(aNameID, text))
            aSingleNameList.ForceName(chosen->PlatformID == 3 ? language.LanguageID : kEnglish, text);
    }
}

QString TTableName::GetBestNameString(bool aIsSymbol, quint16 aNameID) const
{
    QString text;
    if (const TNamePlatformList *windows = GetPlatform(3, aIsSymbol ? 0 : 1);
        windows && windows->GetNameStringEx(kEnglish, aNameID, text))
        return text;
    if (const TNamePlatformList *mac = GetPlatform(1, 0); mac && mac->GetNameStringEx(0, aNameID, text))
        return text;
    // Pass 0 takes Windows platforms and pass 1 the rest; a single pass therefore leaves out the
    // other platforms for these two IDs.
    const bool macintoshOnly = aNameID == 18 || aNameID == 20;
    for (int pass = 0; pass < (macintoshOnly ? 1 : 2); ++pass)
        for (int p = 0; p < PlatformCount(); ++p) {
            const TNamePlatformList *platform = GetPlatforms(p);
            if ((platform->PlatformID == 3) != (pass == 0))
                continue;
            for (int l = 0; l < platform->Count(); ++l)
                if (platform->Get(l)->GetNameString(aNameID, text))
                    return text;
        }
    return QString();
}

TNamePlatformList *TTableName::DefaultPlatform() const
{
    static const int kOrder[][2] = {{3, 1}, {3, 10}, {3, 0}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {1, 0}};
    for (const auto &pair : kOrder)
        if (TNamePlatformList *platform = GetPlatform(pair[0], pair[1]))
            return platform;
    return PlatformCount() > 0 ? GetPlatforms(0) : nullptr;
}

// Null only when the table has no platform list at all, which both callers check.
TNamePlatformList *TTableName::PreferredOrDefault(int aPlatformID, int aEncodingID) const
{
    TNamePlatformList *preferred = GetPlatform(aPlatformID, aEncodingID);
    return preferred ? preferred : DefaultPlatform();
}

TAdditionalFontNameInfo TTableName::GetAdditionalFontNameInfoEx(int aPrefPlatformID, int aPrefEncodingID) const
{
    TAdditionalFontNameInfo info;
    const TNamePlatformList *platform = PreferredOrDefault(aPrefPlatformID, aPrefEncodingID);
    if (!platform)
        return info;
    const TNameLanguageList *language = platform->GetNameLanguageList(kEnglish);
    // A lone language is accepted whatever its ID, such as language 0 on a Macintosh platform.
    // With several languages and no 1033 the choice would be arbitrary, so the info stays empty.
    if (!language && platform->Count() == 1)
        language = platform->Get(0);
    if (!language)
        return info;
    const std::pair<QString *, quint16> fields[] = {
        {&info.PreferredFamily, 16},     {&info.PreferredSubfamily, 17}, {&info.UniqueFontIdentifier, 3},
        {&info.Copyright, 0},            {&info.Trademark, 7},           {&info.VersionString, 5},
        {&info.Description, 10},         {&info.FontManufacturerName, 8}, {&info.FontVendorLink, 11},
        {&info.FontDesigner, 9},         {&info.FontDesignerLink, 12},   {&info.LicenseAgreement, 13},
        {&info.LicenseAgreementLink, 14},
    };
    for (const auto &[value, nameID] : fields)
        language->GetNameString(nameID, *value);
    return info;
}

// Sets only the names that were found, so the others keep what the item already had.
void TTableName::AddFontNameInfo(TGeneralFontInfoItem &aItem, int aPrefPlatformID, int aPrefEncodingID) const
{
    const TNamePlatformList *platform = PreferredOrDefault(aPrefPlatformID, aPrefEncodingID);
    if (!platform)
        return;
    TFoundNames found;
    // For a Windows platform the order is English, its other languages, then Macintosh Roman.
    // Otherwise all platforms are searched in list order, Windows ones included.
    if (platform->PlatformID == 3) {
        if (const TNameLanguageList *english = platform->GetNameLanguageList(kEnglish))
            found.FromWindowsEnglish(*english);
        found.FillMissing(platform);
        found.FillMissing(GetPlatform(1, 0));
    } else {
        for (int p = 0; p < PlatformCount(); ++p)
            found.FillMissing(GetPlatforms(p));
    }
    if (found.FullName)
        aItem.SetFullFontName(*found.FullName);
    if (found.Family)
        aItem.SetFontFamilyName(*found.Family);
    if (found.Style)
        aItem.SetFontStyle(*found.Style);
    if (found.PreferredFamily)
        aItem.SetPreferredFontFamilyName(*found.PreferredFamily);
    if (found.PreferredStyle)
        aItem.SetPreferredFontStyle(*found.PreferredStyle);
    // Must follow the searches above, as it replaces the name 4 they found: for CFF fonts the
    // PostScript name takes its place.
    if (aItem.FVFontType == fdtOpenTypeCFF && found.PostScript)
        found.KnownByWindows = found.PostScript;
    if (found.KnownByWindows)
        aItem.SetFullFontNameKnownByWindows(*found.KnownByWindows);
}

} // namespace vt
