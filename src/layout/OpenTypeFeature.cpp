/*
 * Holds the feature model of an OpenType layout and gives it lookup, naming, sorting, copying and
 * project streaming. Calls run downward: a script list passes them to its scripts, a script to its
 * languages, a language to its feature references, and those to the features and their lookups. A
 * language does not contain features but refers to entries of the feature set's one list, and both
 * copying and streaming carry these references as indexes into that list. The feature list
 * therefore has to be filled before scripts are assigned or loaded. A script keeps its default
 * language apart from its list of named ones, so a pass over its languages has to visit both.
 */
#include "layout/OpenTypeFeature.h"

#include "framework/utils.naturalsort.h"
#include "framework/utils.streams.h"
#include "layout/FeatureSetStream.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QtEndian>

#include <algorithm>

namespace vt {

namespace {
// Streams before this version carry no parameter bytes in feature records.
constexpr int kFirstVersionWithFeatureParams = 9;
// The smallest records a count must leave room for: an empty name and
// comment (4 bytes each), a tag and an empty reference list; a feature adds
// its parameters' length, a script its flags.
constexpr int kLanguageRecordMinSize = 16;
// The sum is 4 + 4 + 4 + 4 = 16 without the parameters' length, because streams before
// kFirstVersionWithFeatureParams do not have it. A minimum of 20 would be too large for a short
// record of such a stream.
constexpr int kFeatureRecordMinSize = 16;
// A script record starts with its tag, flags and language count, 4 bytes each, which makes 12. No
// name or comment is counted, since the script's save method does not call the base class's.
constexpr int kScriptRecordMinSize = 12;

bool ContainsCI(const QStringList &aList, const QString &aText) { return aList.contains(aText, Qt::CaseInsensitive); }

void LoadFeatureRefs(TOpenTypeFeatureReferenceList &aList, QIODevice &aStream) { aList.LoadFromProjectStream(aStream); }
} // namespace

// ---- feature references ----

TOpenTypeFeature *TOpenTypeFeatureReferenceList::FindByTag(quint32 aTag) const
{
    // Several features may share a tag; the first in list order wins. AddFeaturesByTagByRef
    // collects all of them.
    for (const auto &f : *this)
        if (f->Tag() == aTag)
            return f.get();
    return nullptr;
}

TOpenTypeFeature *TOpenTypeFeatureReferenceList::FindByName(const QString &aName) const
{
    // The match is exact, including case and surrounding spaces, unlike HasUniqueName, which
    // ignores both.
    for (const auto &f : *this)
        if (f->Name() == aName)
            return f.get();
    return nullptr;
}

// Translates references between two feature sets by index: a source feature with id 3 becomes item
// 3 of this set's feature list. That list must already hold the copied features in the same order.
// The source must be another list, because this one is cleared before the source is read.
void TOpenTypeFeatureReferenceList::Assign(const TOpenTypeFeatureReferenceList &aSource)
{
    Clear();
    for (const auto &f : aSource)
        Add(FeatureSet()->Features().Items(f->Id234()));
}

void TOpenTypeFeatureReferenceList::ReferenceLookups(bool aIncludeRev)
{
    for (const auto &f : *this)
        f->ReferenceLookups(aIncludeRev);
}

void TOpenTypeFeatureReferenceList::RemoveLookup(const TAbstractFeatureSetLookup *aLookup)
{
    for (const auto &f : *this)
        f->RemoveLookup(aLookup);
}

void TOpenTypeFeatureReferenceList::LoadFromProjectStream(QIODevice &aStream)
{
    Clear();
    // An index takes 4 bytes, so that is the room each counted entry needs.
    const qint32 count = fss::ReadCount(aStream, 4);
    for (qint32 i = 0; i < count; ++i) {
        // The stored value is an index into the set's feature list, so the features have to be
        // loaded before any reference to them. It is checked before Items uses it.
        const qint32 index = fss::ReadI32(aStream);
        if (!FeatureSet()->Features().ValidIndex(index))
            FeatureSet()->RaiseError(QStringLiteral("Kerning feature index out of bounds (%d)"), {index});
        Add(FeatureSet()->Features().Items(index));
    }
}

// ---- feature ----

TOpenTypeFeature::TOpenTypeFeature(TOpenTypeFeatureSet *aFeatureSet, quint32 aTag)
    : TAbstractFeatureSetObject(aFeatureSet), fTag(aTag), fLookups(aFeatureSet)
{
}

QString TOpenTypeFeature::DisplayName() const
{
    const QString name = Name().isEmpty() ? FeatureTagToDescription(fTag) : Name();
    // Both arguments go into one arg call, so a "%2" inside a name stays as text. Two chained
    // calls would replace it with the tag.
    return QStringLiteral("%1 (%2)").arg(name, FeatureTagToText(fTag));
}

QString TOpenTypeFeature::DisplayNameEx() const
{
    // Unlike DisplayName, an empty name is not replaced by the tag's description here, so an
    // unnamed feature shows just the tag part in brackets.
    QString text = QStringLiteral("%1 (%2)").arg(Name(), FeatureTagToText(fTag));
    if (RefCount() == 0)
        text += QStringLiteral(" <- not used!");
    return text;
}

void TOpenTypeFeature::DoAssign(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::DoAssign(aSource);
    // The cast is unchecked: the source has to be a TOpenTypeFeature.
    const auto *source = static_cast<const TOpenTypeFeature *>(aSource);
    fTag = source->fTag;
    fFeatureParams = source->fFeatureParams;
    fLookups.Assign(source->fLookups);
}

bool TOpenTypeFeature::Matches(const TOpenTypeFeature &aFeature) const
{
    // Equal counts are needed for the loop below to be enough. It walks this feature's lookups
    // alone, and once each occurs equally often in both lists, equal totals leave no room for an
    // extra lookup in the other.
    if (fTag != aFeature.fTag || fLookups.Count() != aFeature.fLookups.Count())
        return false;
    // Compared as multisets: a lookup listed twice needs two places in the
    // other list, or a feature listing lookup 0 twice would match one
    // listing lookups 0 and 1.
    const auto occurrences = [](const TFeatureSetLookupReferenceList &aList, const TAbstractFeatureSetLookup *aLookup) {
        // Lookups are compared by address, so two features can match only if they refer to the
        // same lookup objects, not to equal copies.
        return std::count_if(aList.begin(), aList.end(), [aLookup](const auto &l) { return l.get() == aLookup; });
    };
    // With lookups {0, 0} here and {0, 1} there, the counts are both 2, but lookup 0 occurs twice
    // here and once there, so the result is false. The cost grows with the square of the list
    // length.
    for (const auto &l : fLookups)
        if (occurrences(fLookups, l.get()) != occurrences(aFeature.fLookups, l.get()))
            return false;
    return true;
}

void TOpenTypeFeature::ReferenceLookups(bool aIncludeRev)
{
    fLookups.ReferenceAll();
    fLookups.ReferenceLookups(aIncludeRev);
}

// The field order here is the format that LoadFromProjectStreamVX13 reads back: base data, tag,
// lookups, parameter length, parameter bytes. A change in one needs the same change in the other,
// with a version check for older streams.
void TOpenTypeFeature::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetObject::SaveToProjectStreamVX14(aStream);
    fss::WriteU32(aStream, fTag);
    fLookups.SaveToProjectStream(aStream);
    // The parameters' length is big-endian, as OpenType data is.
    const quint32 length = qToBigEndian(quint32(fFeatureParams.size()));
    WriteExactly(aStream, &length, 4);
    WriteExactly(aStream, fFeatureParams.constData(), fFeatureParams.size());
}

void TOpenTypeFeature::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetObject::LoadFromProjectStreamVX13(aStream, aVersion);
    fTag = fss::ReadU32(aStream);
    fLookups.LoadFromProjectStream(aStream);
    // Cleared before the version check, so a feature loaded from an older stream does not keep
    // parameters it held before.
    fFeatureParams.clear();
    if (aVersion < kFirstVersionWithFeatureParams)
        return;
    // The four bytes are read with the highest first: 00 00 00 0C gives 12. The temporary array
    // lives until the end of the statement, so the pointer into it stays valid during the
    // conversion.
    const quint32 length = qFromBigEndian<quint32>(ReadExactly(aStream, 4).constData());
    // Checked before the read, so a damaged length near 4 GB ends in an error instead of a huge
    // request. The comparison is made in 64 bits because bytesAvailable may exceed what 32 bits
    // can hold.
    if (length > quint64(aStream.bytesAvailable()))
        throw EReadError(QStringLiteral("Stream read error: feature parameters of %1 bytes exceed the data").arg(length));
    fFeatureParams = ReadExactly(aStream, length);
}

// ---- feature list ----

QString MakeUniqueName(const QStringList &aUsed, const QString &aCandidate, bool aForceNumber, int aStart,
                       const QString &aBase)
{
    // The candidate is kept if it is not empty, not in use in any letter case, and no number is
    // forced. Otherwise it plays no further part: the new name is built from aBase.
    if (!aCandidate.isEmpty() && !ContainsCI(aUsed, aCandidate) && !aForceNumber)
        return aCandidate;
    // The underscore keeps the added number apart from a digit that ends the base: "ss01" gives
    // "ss01_1", not "ss011". Digits outside ASCII get no underscore.
    QString base = aBase;
    if (!base.isEmpty() && base.back().isDigit() && base.back().unicode() < 0x80)
        base += QLatin1Char('_');
    // Counts up to the first free number. With base "kern", start 1 and "Kern1" in use, the result
    // is "kern2", since case is ignored.
    int n = aStart;
    while (ContainsCI(aUsed, base + QString::number(n)))
        ++n;
    return base + QString::number(n);
}

TOpenTypeFeature *TOpenTypeFeatureList::FindByTag(quint32 aTag) const
{
    for (const auto &f : *this)
        if (f->Tag() == aTag)
            return f.get();
    return nullptr;
}

TOpenTypeFeature *TOpenTypeFeatureList::FindByName(const QString &aName) const
{
    for (const auto &f : *this)
        if (f->Name() == aName)
            return f.get();
    return nullptr;
}

// Searches the features' own lookup lists; lookups reached through other lookups are not followed.
bool TOpenTypeFeatureList::IncludesLookup(const TAbstractFeatureSetLookup *aLookup) const
{
    for (const auto &f : *this)
        if (f->Lookups().Contains(aLookup))
            return true;
    return false;
}

bool TOpenTypeFeatureList::HasUniqueName(const TOpenTypeFeature *aFeature) const
{
    // Names are compared trimmed and without regard to case, so " Liga" and "liga" clash. An empty
    // or blank name does not count as unique, even when no other feature is unnamed.
    const QString name = aFeature->Name().trimmed();
    if (name.isEmpty())
        return false;
    for (const auto &f : *this)
        if (f.get() != aFeature && f->Name().trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

// Changes the name of this one feature; the others keep theirs. On a clash the new name comes from
// the tag's short name, not from the old name.
void TOpenTypeFeatureList::ForceUniqueName(TOpenTypeFeature *aFeature)
{
    QStringList used;
    for (const auto &f : *this)
        if (f.get() != aFeature)
            used << f->Name();
    aFeature->SetName(MakeUniqueName(used, aFeature->Name(), false, 1, FeatureTagToShortName(aFeature->Tag())));
}

// Uniqueness is settled last, so the names are compared in the form ForceValidName leaves them in.
// Passing false keeps existing names that do not clash and fills in blank ones.
void TOpenTypeFeatureList::ForceValidNames()
{
    for (const auto &f : *this)
        f->ForceValidName();
    CreatePrettyNames(false);
}

void TOpenTypeFeatureList::CreatePrettyNames(bool aForce)
{
    // Tags are counted in a pass of their own, because the first feature of a tag must already
    // know whether others follow. Two unnamed features with short name "kern" become "kern1" and
    // "kern2"; a single one becomes "kern".
    TFeatureNamingCounter counter;
    for (const auto &f : *this)
        counter.IncGetCount(f->Tag());
    // Holds the names settled so far in this pass, not those still to come. On a clash the earlier
    // feature keeps its name and the later one is renamed, so list order matters.
    QStringList used;
    for (const auto &f : *this) {
        const QString shortName = FeatureTagToShortName(f->Tag());
        if (aForce || f->Name().trimmed().isEmpty())
            f->SetName(MakeUniqueName(used, shortName, counter.GetCount(f->Tag()) > 1, 1, shortName));
        else
            f->SetName(MakeUniqueName(used, f->Name(), false, 1, shortName));
        used << f->Name();
    }
}

void TOpenTypeFeatureList::Assign(const TOpenTypeFeatureList &aSource)
{
    // Each feature is a new object of this set, added before its contents are copied. Ids are
    // rebuilt after the loop, when all positions are known, since references from languages are
    // resolved through them.
    Clear();
    for (const auto &source : aSource)
        Add(std::make_unique<TOpenTypeFeature>(FeatureSet(), source->Tag()))->Assign(source.get());
    RebuildIds();
}

void TOpenTypeFeatureList::RemoveLookup(const TAbstractFeatureSetLookup *aLookup)
{
    for (const auto &f : *this)
        f->RemoveLookup(aLookup);
}

void TOpenTypeFeatureList::SortByTag()
{
    Sort([](const TOpenTypeFeature *a, const TOpenTypeFeature *b) { return TagBefore(a->Tag(), b->Tag()); });
}

void TOpenTypeFeatureList::SortByNaturalName()
{
    // A name of nothing but spaces counts as missing, by the same test CreatePrettyNames uses.
    const auto nameOf = [](const TOpenTypeFeature *aFeature) {
        return aFeature->Name().trimmed().isEmpty() ? FeatureTagToShortName(aFeature->Tag()) : aFeature->Name();
    };
    Sort([&](const TOpenTypeFeature *a, const TOpenTypeFeature *b) { return NaturalCompare(nameOf(a), nameOf(b)) < 0; });
}

void TOpenTypeFeatureList::LoadFeatures(QIODevice &aStream, int aVersion)
{
    // The old features are dropped before reading starts, so a read error leaves a partly filled
    // list, not the former one. Tag 0 given to each new feature is a placeholder that its record
    // overwrites.
    Clear();
    const qint32 count = fss::ReadCount(aStream, kFeatureRecordMinSize);
    for (qint32 i = 0; i < count; ++i)
        Add(std::make_unique<TOpenTypeFeature>(FeatureSet(), 0))->LoadFromProjectStreamVX13(aStream, aVersion);
    RebuildIds();
}

// ---- language ----

TOpenTypeFeatureLanguage::TOpenTypeFeatureLanguage(TOpenTypeFeatureSet *aFeatureSet, quint32 aTag,
                                                   TOpenTypeFeatureLanguageList *aParent)
    : TAbstractFeatureSetObject(aFeatureSet), fFeatures(aFeatureSet), fTag(aTag), fParent(aParent)
{
}

QString TOpenTypeFeatureLanguage::DisplayName() const
{
    if (IsDefault())
        return QStringLiteral("Default");
    return QStringLiteral("%1 (%2)").arg(LanguageTagToDescription(fTag), LanguageTagToText(fTag));
}

void TOpenTypeFeatureLanguage::DoAssign(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::DoAssign(aSource);
    const auto *source = static_cast<const TOpenTypeFeatureLanguage *>(aSource);
    fTag = source->fTag;
    fFeatures.Assign(source->fFeatures);
    // The copy's required feature is the one at the same place of its list.
    const int required = source->fFeatures.IndexOf(source->RequiredFeature());
    fRequiredFeature = TRefPtr<TOpenTypeFeature>(required >= 0 ? fFeatures[required] : nullptr);
}

TOpenTypeFeature *TOpenTypeFeatureLanguage::RequiredFeature() const
{
    // The stored reference may outlast the feature's place in the list, since RemoveFeature does
    // not reset it. Membership is therefore tested on each call. A feature put back into the list
    // counts as required again.
    TOpenTypeFeature *feature = fRequiredFeature.get();
    return fFeatures.Contains(feature) ? feature : nullptr;
}

void TOpenTypeFeatureLanguage::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    // References are written as ids, which loading uses as indexes, so the ids must agree with the
    // positions in the feature list at the time of saving.
    TAbstractFeatureSetObject::SaveToProjectStreamVX14(aStream);
    fss::WriteU32(aStream, fTag);
    fss::WriteI32(aStream, fFeatures.Count());
    for (const auto &f : fFeatures)
        fss::WriteI32(aStream, f->Id234());
    // The required feature by its place in the list above, -1 for none.
    fss::WriteI32(aStream, qint32(fFeatures.IndexOf(RequiredFeature())));
}

void TOpenTypeFeatureLanguage::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetObject::LoadFromProjectStreamVX13(aStream, aVersion);
    fTag = fss::ReadU32(aStream);
    LoadFeatureRefs(fFeatures, aStream);
    // Reset before the version check, so that an older stream, which has no such field, leaves no
    // required feature from earlier contents.
    fRequiredFeature = TRefPtr<TOpenTypeFeature>();
    if (aVersion < TOpenTypeFeatureSet::kFirstVersionWithRequiredFeatures)
        return;
    const qint32 required = fss::ReadI32(aStream);
    // The value -1 means none and has to be accepted before the range check, which rejects other
    // negative values. With three features, 0 to 2 are valid and 3 is an error.
    if (required == -1)
        return;
    if (required < 0 || required >= fFeatures.Count())
        FeatureSet()->RaiseError(QStringLiteral("Kerning feature index out of bounds (%d)"), {required});
    fRequiredFeature = TRefPtr<TOpenTypeFeature>(fFeatures[required]);
}

TOpenTypeFeatureLanguage *TOpenTypeFeatureLanguageList::FindByTag(quint32 aTag) const
{
    for (const auto &l : *this)
        if (l->Tag() == aTag)
            return l.get();
    return nullptr;
}

TOpenTypeFeatureLanguage *TOpenTypeFeatureLanguageList::FindByDisplayName(const QString &aText) const
{
    for (const auto &l : *this)
        if (l->DisplayName() == aText)
            return l.get();
    return nullptr;
}

// Looks in this list alone. The default language is kept by the script, so requests for tag 0 go
// through TOpenTypeFeatureScript::ForceLanguage.
TOpenTypeFeatureLanguage *TOpenTypeFeatureLanguageList::ForceByEnum(quint32 aTag)
{
    if (TOpenTypeFeatureLanguage *found = FindByTag(aTag))
        return found;
    return Add(std::make_unique<TOpenTypeFeatureLanguage>(FeatureSet(), aTag, this));
}

void TOpenTypeFeatureLanguageList::Assign(const TOpenTypeFeatureLanguageList &aSource)
{
    // The new languages get this list as parent, not the source's, so that Parent()->Parent()
    // leads to the script they now belong to.
    Clear();
    for (const auto &source : aSource)
        Add(std::make_unique<TOpenTypeFeatureLanguage>(FeatureSet(), source->Tag(), this))->Assign(source.get());
}

void TOpenTypeFeatureLanguageList::DeleteEmptyLanguages()
{
    // Runs backward because a deletion moves the later items down by one; going forward would skip
    // the item after each deleted one.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Empty())
            Delete(i);
}

void TOpenTypeFeatureLanguageList::SortByName()
{
    // The order follows the tag's characters, not the displayed description.
    Sort([](const TOpenTypeFeatureLanguage *a, const TOpenTypeFeatureLanguage *b) { return TagBefore(a->Tag(), b->Tag()); });
}

// ---- script ----

TOpenTypeFeatureScript::TOpenTypeFeatureScript(TOpenTypeFeatureSet *aFeatureSet, quint32 aTag)
    : TAbstractFeatureSetObject(aFeatureSet), fLanguages(aFeatureSet, this), fTag(aTag)
{
}

QString TOpenTypeFeatureScript::DisplayName() const
{
    return QStringLiteral("%1 (%2)").arg(ScriptTagToDescription(fTag), ScriptTagToText(fTag));
}

void TOpenTypeFeatureScript::Clear()
{
    fLanguages.Clear();
    fDefaultLanguage.reset();
}

// Copies the tag and the languages but nothing held by the base class. The default language is
// copied separately because it is not in fLanguages.
void TOpenTypeFeatureScript::AssignScript(const TOpenTypeFeatureScript &aSource)
{
    Clear();
    fTag = aSource.fTag;
    fLanguages.Assign(aSource.fLanguages);
    if (aSource.fDefaultLanguage)
        AddLanguage(0)->Assign(aSource.fDefaultLanguage.get());
}

TOpenTypeFeatureLanguage *TOpenTypeFeatureScript::AddLanguage(quint32 aTag)
{
    // The default language also gets fLanguages as its parent, though it is not in that list;
    // SortByFea finds the script through it.
    auto language = std::make_unique<TOpenTypeFeatureLanguage>(FeatureSet(), aTag, &fLanguages);
    if (aTag != 0)
        return fLanguages.Add(std::move(language));
    // An existing default language is replaced. For other tags the language is appended without
    // looking for one with the same tag; ForceLanguage returns an existing one instead.
    fDefaultLanguage = TRefPtr<TOpenTypeFeatureLanguage>(std::move(language));
    return fDefaultLanguage.get();
}

TOpenTypeFeatureLanguage *TOpenTypeFeatureScript::ForceLanguage(quint32 aTag)
{
    if (aTag != 0)
        return fLanguages.ForceByEnum(aTag);
    return fDefaultLanguage ? fDefaultLanguage.get() : AddLanguage(0);
}

void TOpenTypeFeatureScript::ChangeLanguageTag(TOpenTypeFeatureLanguage *aLanguage, quint32 aTag)
{
    // Held here while it changes places.
    const TRefPtr<TOpenTypeFeatureLanguage> language(aLanguage);
    // Decided by identity, before the tag changes, so the language is taken from the place that
    // actually holds it. If it moves to tag 0, it replaces any other default language. The list is
    // not searched for another language with aTag; ContainsLanguage answers that beforehand.
    const bool wasDefault = fDefaultLanguage.get() == aLanguage;
    if (!wasDefault)
        fLanguages.Remove(aLanguage);
    else
        fDefaultLanguage.reset();
    aLanguage->SetTag(aTag);
    if (aTag == 0)
        fDefaultLanguage = language;
    else
        fLanguages.AddShared(aLanguage);
}

bool TOpenTypeFeatureScript::ContainsLanguage(quint32 aTag) const
{
    return aTag == 0 ? bool(fDefaultLanguage) : fLanguages.FindByTag(aTag) != nullptr;
}

QList<TOpenTypeFeatureLanguage *> TOpenTypeFeatureScript::AllLanguages() const
{
    QList<TOpenTypeFeatureLanguage *> result;
    // Made for every feature a pass removes or replaces: it grows once.
    result.reserve(fLanguages.Count() + 1);
    if (fDefaultLanguage)
        result << fDefaultLanguage.get();
    for (const auto &l : fLanguages)
        result << l.get();
    return result;
}

bool TOpenTypeFeatureScript::ContainsFeature(const TOpenTypeFeature *aFeature) const
{
    // ForEachLanguage cannot be stopped early, so the flag skips the search in the remaining
    // languages once the feature is found.
    bool found = false;
    ForEachLanguage([&](const TOpenTypeFeatureLanguage *aLanguage) {
        found = found || aLanguage->Features().Contains(aFeature);
    });
    return found;
}

void TOpenTypeFeatureScript::DeleteEmptyLanguages()
{
    if (fDefaultLanguage && fDefaultLanguage->Empty())
        fDefaultLanguage.reset();
    fLanguages.DeleteEmptyLanguages();
}

void TOpenTypeFeatureScript::ReferenceFeatures()
{
    ForEachLanguage([](TOpenTypeFeatureLanguage *aLanguage) { aLanguage->ReferenceFeatures(); });
}

void TOpenTypeFeatureScript::ReferenceLookups(bool aIncludeRev)
{
    ForEachLanguage([&](TOpenTypeFeatureLanguage *aLanguage) { aLanguage->ReferenceLookups(aIncludeRev); });
}

void TOpenTypeFeatureScript::RemoveFeature(const TOpenTypeFeature *aFeature)
{
    ForEachLanguage([&](TOpenTypeFeatureLanguage *aLanguage) { aLanguage->RemoveFeature(aFeature); });
}

void TOpenTypeFeatureScript::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    fss::WriteU32(aStream, fTag);
    // Bit 0 of the flags tells the loader that a default language record follows, ahead of the
    // count and records of the named languages.
    fss::WriteU32(aStream, fDefaultLanguage ? 1 : 0);
    if (fDefaultLanguage)
        fDefaultLanguage->SaveToProjectStreamVX14(aStream);
    fLanguages.SaveToProjectStream(aStream);
}

void TOpenTypeFeatureScript::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    Clear();
    fTag = fss::ReadU32(aStream);
    // Tests bit 0 alone; other bits are ignored.
    if (fss::ReadU32(aStream) & 1)
        AddLanguage(0)->LoadFromProjectStreamVX13(aStream, aVersion);
    const qint32 count = fss::ReadCount(aStream, kLanguageRecordMinSize);
    // Tag 1 is a placeholder that the record replaces. It is not 0, because tag 0 marks a default
    // language and these belong to the named list.
    for (qint32 i = 0; i < count; ++i)
        fLanguages.Add(std::make_unique<TOpenTypeFeatureLanguage>(FeatureSet(), 1, &fLanguages))
            ->LoadFromProjectStreamVX13(aStream, aVersion);
}

TOpenTypeFeatureScript *TOpenTypeFeatureScriptList::FindByTag(quint32 aTag) const
{
    for (const auto &s : *this)
        if (s->Tag() == aTag)
            return s.get();
    return nullptr;
}

TOpenTypeFeatureScript *TOpenTypeFeatureScriptList::FindByDisplayName(const QString &aText) const
{
    for (const auto &s : *this)
        if (s->DisplayName() == aText)
            return s.get();
    return nullptr;
}

TOpenTypeFeatureScript *TOpenTypeFeatureScriptList::ForceByEnum(quint32 aTag)
{
    if (TOpenTypeFeatureScript *found = FindByTag(aTag))
        return found;
    return Add(std::make_unique<TOpenTypeFeatureScript>(FeatureSet(), aTag));
}

void TOpenTypeFeatureScriptList::Assign(const TOpenTypeFeatureScriptList &aSource)
{
    // Languages resolve their features by index while they are copied, so this set's feature list
    // must be assigned first.
    Clear();
    for (const auto &source : aSource)
        Add(std::make_unique<TOpenTypeFeatureScript>(FeatureSet(), source->Tag()))->AssignScript(*source);
    RebuildIds();
}

void TOpenTypeFeatureScriptList::DeleteEmptyLanguages()
{
    for (const auto &s : *this)
        s->DeleteEmptyLanguages();
}

// A script that still has empty languages does not count as empty. To remove such scripts too,
// call DeleteEmptyLanguages first.
void TOpenTypeFeatureScriptList::DeleteEmptyScripts()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Empty())
            Delete(i);
}

void TOpenTypeFeatureScriptList::ReferenceFeatures()
{
    for (const auto &s : *this)
        s->ReferenceFeatures();
}

void TOpenTypeFeatureScriptList::ReferenceLookups()
{
    for (const auto &s : *this)
        s->ReferenceLookups(true);
}

void TOpenTypeFeatureScriptList::RemoveFeature(const TOpenTypeFeature *aFeature)
{
    for (const auto &s : *this)
        s->RemoveFeature(aFeature);
}

void TOpenTypeFeatureScriptList::SortByTag()
{
    Sort([](const TOpenTypeFeatureScript *a, const TOpenTypeFeatureScript *b) { return TagBefore(a->Tag(), b->Tag()); });
}

void TOpenTypeFeatureScriptList::SortScriptLanguagesByName()
{
    for (const auto &script : *this)
        script->Languages().SortByName();
}

void TOpenTypeFeatureScriptList::LoadScripts(QIODevice &aStream, int aVersion)
{
    // The features must be loaded by now, because each language record refers to them by index. As
    // in LoadFeatures, tag 0 is a placeholder and the ids are rebuilt once all scripts are in.
    Clear();
    const qint32 count = fss::ReadCount(aStream, kScriptRecordMinSize);
    for (qint32 i = 0; i < count; ++i)
        Add(std::make_unique<TOpenTypeFeatureScript>(FeatureSet(), 0))->LoadFromProjectStreamVX13(aStream, aVersion);
    RebuildIds();
}

// ---- working entries ----

void TOpenTypeFeatureExList::Build(const TOpenTypeFeatureReferenceList &aFeatures)
{
    // Entries are appended without clearing the list, one for each reference and in the same
    // order. They hold plain pointers into the features, which must outlive them. Until something
    // else is set, the target lookups are the source feature's own list, so a change made through
    // them changes that feature.
    for (const auto &f : aFeatures) {
        auto *entry = Add(std::make_unique<TOpenTypeFeatureEx>(FeatureSet()));
        entry->SourceFeature = f.get();
        entry->TargetLookups = &f->Lookups();
    }
}

// Returns the position, not the entry, and -1 when no entry was built from this feature.
int TOpenTypeFeatureExList::FindByFeature(const TOpenTypeFeature *aFeature) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->SourceFeature == aFeature)
            return i;
    return -1;
}

// Puts the entries back to the state Build gave them, without rebuilding the list. SourceFeature
// must be set in each, as it is followed without a check.
void TOpenTypeFeatureExList::ResetTargetLookups()
{
    for (const auto &e : *this) {
        e->TargetFeature = nullptr;
        e->TargetLookups = &e->SourceFeature->Lookups();
    }
}

void TLanguageSystems::SortByFea()
{
    auto rank = [](const TOpenTypeFeatureLanguage *l) -> quint64 {
        // A language without a list or script gets script tag 0, which places it first within the
        // last group.
        const quint32 script = l->Parent() && l->Parent()->Parent() ? l->Parent()->Parent()->Tag() : 0;
        // DFLT comes first and latn second, ahead of the alphabetical rest. Feature files require
        // the DFLT default language system, if present, to be declared before the others.
        const quint64 group = script == TagSignature('D', 'F', 'L', 'T') ? 0 : script == TagSignature('l', 'a', 't', 'n') ? 1 : 2;
        // The group fills the upper 32 bits and outweighs the tag below it, whose bytes are
        // swapped into reading order. For 'arab' this gives 2 << 32 | 0x61726162, which is below
        // 'cyrl' with 0x6379726C but above any latn entry.
        return (group << 32) | qbswap(script);
    };
    // Within one script the languages follow their tags, and the default language leads because
    // its tag 0 is the smallest. Entries with equal script and language tags keep their former
    // order.
    std::stable_sort(begin(), end(), [&](auto *a, auto *b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : TagBefore(a->Tag(), b->Tag());
    });
}

} // namespace vt
