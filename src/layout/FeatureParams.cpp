/*
 * Keeps the user-visible names and parameters of the 'size', 'ssXX' and 'cvXX' features
 * independent of name table numbering. On import, each name record is offered to the three parts,
 * which match its ID against the IDs read from the font and file the text under a set number or
 * role. On export, AddToName takes fresh IDs from the name table, stores the strings there and
 * writes the finished parameter bytes into every feature with the matching tag. The project stream
 * holds names and values but no name IDs, and its parts have to be read in the order they were
 * written.
 */
#include "layout/FeatureParams.h"

#include "layout/FeatureSetStream.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeature.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {
// Builds a tag from two letters and a two-digit number: 's', 's', 7 gives "ss07". The number must
// stay within 0 to 99, since 100 / 10 would produce the character after '9'.
quint32 NumberedTag(char a, char b, int aNumber)
{
    return TagSignature(a, b, char('0' + aNumber / 10), char('0' + aNumber % 10));
}

// A tag can occur several times in the list, for instance once per script or language, so all
// matches are collected. The pointers are borrowed; the feature list stays the owner.
QList<TOpenTypeFeature *> FeaturesWithTag(TOpenTypeFeatureList &aFeatures, quint32 aTag)
{
    QList<TOpenTypeFeature *> result;
    for (const auto &f : aFeatures)
        if (f->Tag() == aTag)
            result << f.get();
    return result;
}

// Features with the same tag all receive identical bytes and so point to the same name IDs.
void WriteParams(const QList<TOpenTypeFeature *> &aFeatures, const QByteArray &aBytes)
{
    for (TOpenTypeFeature *f : aFeatures)
        f->FeatureParams() = aBytes;
}

void CopyNames(TNameInfoList &aTarget, const TNameInfoList &aSource) { aTarget.Assign(aSource); }
} // namespace

// ---- optical size ----

void TFeatureParamOpticalSize::Clear()
{
    DesignSize = SubfamilyValue = UISubfamilyNameID = RangeStartAfter = RangeEndAt = 0;
    Names.Clear();
}

void TFeatureParamOpticalSize::Assign(const TFeatureParamOpticalSize &aSource)
{
    DesignSize = aSource.DesignSize;
    SubfamilyValue = aSource.SubfamilyValue;
    UISubfamilyNameID = aSource.UISubfamilyNameID;
    RangeStartAfter = aSource.RangeStartAfter;
    RangeEndAt = aSource.RangeEndAt;
    CopyNames(Names, aSource.Names);
}

// One name is kept per language, and the first one wins: a second name for a language is refused
// with false. The name ID argument is ignored and 0 stored, because this feature has a single kind
// of name.
bool TFeatureParamOpticalSize::AddNaming(qint32 aLanguageID, qint32, const QString &aNameString)
{
    for (int i = 0; i < Names.Count(); ++i)
        if (Names.Item(i)->LanguageID == aLanguageID)
            return false;
    Names.AddName(aLanguageID, 0, aNameString);
    return true;
}

// Without a subfamily the name ID field means nothing, so it is not compared at all. The result is
// also false when the ID matches but the language already has a name.
bool TFeatureParamOpticalSize::ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString)
{
    return SubfamilyValue != 0 && aNameID == UISubfamilyNameID && AddNaming(aLanguageID, aNameID, aNameString);
}

// Five 16-bit values, ten bytes, in the order the 'size' feature prescribes. UISubfamilyNameID
// must be settled before this is called.
QByteArray TFeatureParamOpticalSize::FeatureParamsBytes() const
{
    TByteWriter w;
    for (quint16 v : {DesignSize, SubfamilyValue, UISubfamilyNameID, RangeStartAfter, RangeEndAt})
        w.WriteUInt16(v);
    return w.TakeData();
}

void TFeatureParamOpticalSize::AddToName(TLayoutNameTable &aNameTable, TOpenTypeFeatureList &aFeatures)
{
    const QList<TOpenTypeFeature *> features = FeaturesWithTag(aFeatures, TagSignature('s', 'i', 'z', 'e'));
    if (features.isEmpty())
        return;
    if (DesignSize != 0 && SubfamilyValue != 0) {
        // A single ID serves all languages; the records in the name table differ by language only.
        UISubfamilyNameID = quint16(aNameTable.NextFontSpecificNameId());
        for (int i = 0; i < Names.Count(); ++i)
            aNameTable.SetNameString(Names.Item(i)->LanguageID, UISubfamilyNameID, Names.Item(i)->NameString);
    } else {
        // OpenType expects the remaining three fields to be zero when there is no subfamily. The
        // zeros are stored in this object too, not just in the bytes.
        UISubfamilyNameID = RangeStartAfter = RangeEndAt = 0;
    }
    WriteParams(features, FeatureParamsBytes());
}

// ---- stylistic sets ----

TFeatureParamStylisticSets::TFeatureParamStylisticSets() { Ids.fill(-1); }

void TFeatureParamStylisticSets::Clear()
{
    // Minus one cannot equal the ID of a name record, so an unknown set matches nothing in
    // ProcessNaming.
    Ids.fill(-1);
    Names.Clear();
}

void TFeatureParamStylisticSets::Assign(const TFeatureParamStylisticSets &aSource)
{
    Ids = aSource.Ids;
    CopyNames(Names, aSource.Names);
}

// The argument is the set number itself, 1 for ss01, unlike IncludesCharacterVariant, which counts
// from 0.
bool TFeatureParamStylisticSets::IncludesStylisticSet(int aIndex) const
{
    for (int i = 0; i < Names.Count(); ++i)
        if (Names.Item(i)->NameID == aIndex)
            return true;
    return false;
}

bool TFeatureParamStylisticSets::AddNaming(qint32 aLanguageID, qint32 aSet, const QString &aNameString)
{
    if (Names.Exists(aLanguageID, aSet))
        return false;
    Names.AddName(aLanguageID, aSet, aNameString);
    return true;
}

// Translates the font's name ID into a set number, so Ids must be filled before names are routed
// here. If Ids[2] is 260, a name with ID 260 is stored under set 3.
bool TFeatureParamStylisticSets::ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString)
{
    bool taken = false;
    for (int n = 1; n <= 20; ++n)
        if (Ids[size_t(n - 1)] == aNameID)
            taken = AddNaming(aLanguageID, n, aNameString);
    return taken;
}

void TFeatureParamStylisticSets::AddToName(TLayoutNameTable &aNameTable, TOpenTypeFeatureList &aFeatures)
{
    for (int n = 1; n <= 20; ++n) {
        const QList<TOpenTypeFeature *> features = FeaturesWithTag(aFeatures, NumberedTag('s', 's', n));
        if (features.isEmpty())
            continue;
        const int nameId = aNameTable.NextFontSpecificNameId();
        bool written = false;
        for (int i = 0; i < Names.Count(); ++i) {
            if (Names.Item(i)->NameID != n)
                continue;
            aNameTable.SetNameString(Names.Item(i)->LanguageID, nameId, Names.Item(i)->NameString);
            written = true;
        }
        // With no name for this set the features keep the parameter bytes they already have.
        if (!written)
            continue;
        TByteWriter w;
        // The parameters of a stylistic set are a version, 0, followed by the name ID of its
        // label.
        w.WriteUInt16(0);
        w.WriteUInt16(quint16(nameId));
        WriteParams(features, w.TakeData());
    }
}

// ---- character variants ----

void TCharacterVariant::Init()
{
    // Resets the numbers only; names and characters stay. AddToName relies on zero meaning that no
    // ID has been given out yet.
    FeatUiLabelNameId = FeatUiTooltipNameId = SampleTextNameId = NumberOfNamedParameters = FirstParamUiLabelNamedId = 0;
}

void TCharacterVariant::Clear()
{
    Names.Clear();
    Characters.clear();
}

// The name IDs are not copied, because AddToName allots new ones on export.
void TCharacterVariant::Assign(const TCharacterVariant &aSource)
{
    CopyNames(Names, aSource.Names);
    Characters = aSource.Characters;
}

// Seven 16-bit values, the first being the format 0, then three bytes per character. Two
// characters give 14 + 6 = 20 bytes.
QByteArray TCharacterVariant::FeatureParamsBytes() const
{
    TByteWriter w;
    for (quint16 v : {quint16(0), FeatUiLabelNameId, FeatUiTooltipNameId, SampleTextNameId, NumberOfNamedParameters,
                      FirstParamUiLabelNamedId, quint16(Characters.size())})
        w.WriteUInt16(v);
    for (quint32 c : Characters)
        w.WriteUInt24(c);
    return w.TakeData();
}

// The index counts from 0, so 0 asks for cv01 and 98 for cv99; other values give false.
bool TFeatureParamCharacterVariants::IncludesCharacterVariant(int aIndex) const
{
    return aIndex >= 0 && aIndex < kCount && !Items[size_t(aIndex)].IsEmpty();
}

// Stores the IDs and characters only. The texts follow through ProcessNaming, which compares
// against these IDs, so the table must be loaded before the name records are routed. An index out
// of range is ignored.
void TFeatureParamCharacterVariants::LoadFeatureParamsFromStream(int aIndex, const QByteArray &aTable)
{
    if (aIndex < 0 || aIndex >= kCount)
        return;
    TCharacterVariant &variant = Items[size_t(aIndex)];
    TByteReader r(aTable);
    r.Require(14, 1, "cvXX FeatureParams");
    r.ReadUInt16();
    variant.FeatUiLabelNameId = r.ReadUInt16();
    variant.FeatUiTooltipNameId = r.ReadUInt16();
    variant.SampleTextNameId = r.ReadUInt16();
    variant.NumberOfNamedParameters = r.ReadUInt16();
    variant.FirstParamUiLabelNamedId = r.ReadUInt16();
    const quint16 count = r.ReadUInt16();
    // The count comes from the font, so the space for all characters is checked before the loop
    // reads them.
    r.Require(count, 3, "cvXX characters");
    for (int i = 0; i < count; ++i)
        variant.Characters.append(r.ReadUInt24());
    variant.IsAvailable = true;
}

void TFeatureParamCharacterVariants::Clear()
{
    for (auto &v : Items)
        v.Clear();
}

void TFeatureParamCharacterVariants::Assign(const TFeatureParamCharacterVariants &aSource)
{
    for (int i = 0; i < kCount; ++i)
        Items[size_t(i)].Assign(aSource.Items[size_t(i)]);
}

// Turns a font name ID into a role. With a first parameter ID of 300 and 3 parameters, IDs 300 to
// 302 become roles 100 to 102. The search goes on after a match because several variants may share
// one name record.
bool TFeatureParamCharacterVariants::ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString)
{
    bool taken = false;
    for (auto &v : Items) {
        int role = 0;
        if (aNameID == v.FeatUiLabelNameId)
            role = 1;
        else if (aNameID == v.FeatUiTooltipNameId)
            role = 2;
        else if (aNameID == v.SampleTextNameId)
            role = 3;
        else if (v.NumberOfNamedParameters > 0 && aNameID >= v.FirstParamUiLabelNamedId
                 && aNameID <= v.FirstParamUiLabelNamedId + v.NumberOfNamedParameters - 1)
            role = aNameID - v.FirstParamUiLabelNamedId + 100;
        if (role != 0) {
            v.Names.AddName(aLanguageID, role, aNameString);
            taken = true;
        }
    }
    return taken;
}

void TFeatureParamCharacterVariants::AddToName(TLayoutNameTable &aNameTable, TOpenTypeFeatureList &aFeatures)
{
    for (int i = 0; i < kCount; ++i) {
        TCharacterVariant &v = Items[size_t(i)];
        // Done even for variants without a feature, so that IDs from an earlier export or import
        // do not linger.
        v.Init();
        const QList<TOpenTypeFeature *> features = FeaturesWithTag(aFeatures, NumberedTag('c', 'v', i + 1));
        if (features.isEmpty())
            continue;
        const int fallback = aNameTable.NextFontSpecificNameId();
        // Sorting by role brings together the translations of one label.
        v.Names.SortByNameId();
        int highestRole = 0;
        for (int k = 0; k < v.Names.Count(); ++k)
            highestRole = std::max(highestRole, int(v.Names.Item(k)->NameID));
        // A name whose role is none of those handled below is written under the ID of the name
        // before it, or under the fallback ID if it comes first.
        int previous = fallback;
        for (int k = 0; k < v.Names.Count(); ++k) {
            const TNameInfo *name = v.Names.Item(k);
            // The first name of a role takes a new ID; its translations find the field set and
            // reuse it.
            auto take = [&](quint16 &field) {
                if (field == 0)
                    field = quint16(aNameTable.NextFontSpecificNameId());
                return int(field);
            };
            int nameId = previous;
            if (name->NameID == 1)
                nameId = take(v.FeatUiLabelNameId);
            else if (name->NameID == 2)
                nameId = take(v.FeatUiTooltipNameId);
            else if (name->NameID == 3)
                nameId = take(v.SampleTextNameId);
            else if (name->NameID >= 100) {
                // The parameter labels need consecutive IDs, so the whole
                // block is reserved at once.
                if (v.FirstParamUiLabelNamedId == 0) {
                    // The highest role gives the count: with 102 as the highest, 102 - 99 = 3
                    // labels are reserved. Gaps count too, so role 102 lands on the first ID + 2
                    // even if 101 has no name.
                    v.NumberOfNamedParameters = quint16(highestRole - 99);
                    v.FirstParamUiLabelNamedId = quint16(aNameTable.ReserveFontSpecificNameIds(v.NumberOfNamedParameters));
                }
                nameId = v.FirstParamUiLabelNamedId + name->NameID - 100;
            }
            aNameTable.SetNameString(name->LanguageID, nameId, name->NameString);
            previous = nameId;
        }
        if (v.Names.Count() > 0)
            WriteParams(features, v.FeatureParamsBytes());
    }
}

// ---- all three ----

void TFeatureParams::AddToName(TLayoutNameTable &aNameTable, TOpenTypeFeatureList &aFeatures)
{
    // The three parts draw IDs from the same name table, so this order decides which numbers each
    // of them gets.
    CharacterVariants.AddToName(aNameTable, aFeatures);
    if (OpticalSize.IncludesContent())
        OpticalSize.AddToName(aNameTable, aFeatures);
    StylisticSets.AddToName(aNameTable, aFeatures);
}

bool TFeatureParams::ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString)
{
    // Zero marks an unset ID in the character variants and would match each variant that has no
    // label.
    if (aNameID == 0)
        return false;
    // All three are called before the results are combined; joining the calls with || would stop
    // at the first taker, although one record may serve several features.
    const bool cv = CharacterVariants.ProcessNaming(aLanguageID, aNameID, aNameString);
    const bool size = OpticalSize.ProcessNaming(aLanguageID, aNameID, aNameString);
    const bool ss = StylisticSets.ProcessNaming(aLanguageID, aNameID, aNameString);
    return cv || size || ss;
}

void TFeatureParams::Assign(const TFeatureParams &aSource)
{
    CharacterVariants.Assign(aSource.CharacterVariants);
    OpticalSize.Assign(aSource.OpticalSize);
    StylisticSets.Assign(aSource.StylisticSets);
}

void TFeatureParams::Clear()
{
    CharacterVariants.Clear();
    OpticalSize.Clear();
    StylisticSets.Clear();
}

// Writes the size values and names, the stylistic set names, then the variants. Name IDs are left
// out, as export assigns them.
void TFeatureParams::SaveToProjectStream(QIODevice &aStream) const
{
    TByteWriter w;
    for (quint16 v : {OpticalSize.DesignSize, OpticalSize.SubfamilyValue, OpticalSize.RangeStartAfter, OpticalSize.RangeEndAt})
        w.WriteUInt16(v);
    aStream.write(w.Data());
    OpticalSize.Names.SaveToStream(aStream);
    StylisticSets.Names.SaveToStream(aStream);
    // All 99 variants are written, empty ones included, with no count in front. Changing kCount
    // would therefore change the stream format.
    for (const auto &v : CharacterVariants.Items) {
        v.Names.SaveToStream(aStream);
        fss::WriteI32(aStream, qint32(v.Characters.size()));
        for (quint32 c : v.Characters)
            fss::WriteI32(aStream, qint32(c));
    }
}

void TFeatureParams::LoadOpticalSize(QIODevice &aStream)
{
    // A truncated stream returns fewer than eight bytes, which the Require call below has to catch
    // before the values are read.
    const QByteArray head = aStream.read(8);
    TByteReader r(head);
    r.Require(8, 1, "size parameters");
    OpticalSize.DesignSize = r.ReadUInt16();
    OpticalSize.SubfamilyValue = r.ReadUInt16();
    OpticalSize.RangeStartAfter = r.ReadUInt16();
    OpticalSize.RangeEndAt = r.ReadUInt16();
    OpticalSize.Names.LoadFromStream(aStream);
}

void TFeatureParams::LoadCharacterVariants(QIODevice &aStream)
{
    for (auto &v : CharacterVariants.Items) {
        v.Clear();
        v.Names.LoadFromStream(aStream);
        const qint32 count = fss::ReadCount(aStream, 4);
        for (qint32 i = 0; i < count; ++i)
            v.Characters.append(quint32(fss::ReadI32(aStream)));
    }
}

void TFeatureParams::LoadFromProjectStream(QIODevice &aStream)
{
    Clear();
    LoadOpticalSize(aStream);
    StylisticSets.Names.LoadFromStream(aStream);
    LoadCharacterVariants(aStream);
}

void TFeatureParams::LoadFromProjectStreamVX13(QIODevice &aStream)
{
    OpticalSize.Clear();
    StylisticSets.Clear();
    fss::ReadU8(aStream);
    LoadOpticalSize(aStream);
    fss::ReadU8(aStream);
    StylisticSets.Names.LoadFromStream(aStream);
    fss::ReadU8(aStream);
    const QByteArray marker = aStream.read(2);
    // The two bytes form a big-endian number: 0x04 and 0xDC give 4 * 256 + 220 = 1244. The quint8
    // casts keep bytes above 127 from turning negative. At the end of the stream fewer than two
    // bytes arrive and no variants are read.
    if (marker.size() == 2 && quint16(quint8(marker[0]) << 8 | quint8(marker[1])) == 1244)
        LoadCharacterVariants(aStream);
}

// Drops the previous data object even if the type is unchanged, so pointers obtained earlier from
// the accessors become invalid. For fptUnknown all three stay null.
void TFeatureParam::SetFeatureParamType(TFeatureParamType aType)
{
    fType = aType;
    fCharacterVariant.reset();
    fStylisticSet.reset();
    fOpticalSize.reset();
    if (aType == fptsize)
        fOpticalSize = std::make_unique<TFeatureParamOpticalSize>();
    else if (aType == fptsset)
        fStylisticSet = std::make_unique<TNameInfoList>();
    else if (aType == fptcvar)
        fCharacterVariant = std::make_unique<TCharacterVariant>();
}

} // namespace vt
