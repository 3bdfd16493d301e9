/*
 * Holds the data side of contextual rules: copying, comparing, streaming and sorting them, and
 * tying their nested records to lookups. A record knows its lookup either by pointer or, after
 * loading or AssignVX14, only by index; ResolveLookupReferences turns the index into a pointer.
 * Until that has run, code that follows the pointer, such as the counting and referencing of
 * nested lookups, passes the record by. Writing goes the other way and takes the number from the
 * lookup's Id234, so ids must agree with list positions when data is saved. Rule lists can be
 * sorted and then grouped by first input class.
 */
#include "layout/ContextRule.h"

#include "layout/FeatureSetLookup.h"
#include "layout/FeatureSetStream.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt {

namespace {

// A lookup that calls itself through its rules would count forever.
constexpr int kMaxLookupReferenceDepth = 100;

bool IsContextual(const TAbstractFeatureSetLookup *aLookup)
{
    // These kinds end the count in TContextRule::GetItemCount.
    const int kind = aLookup->LookupKind();
    return kind == 5 || kind == 15 || kind == 17;
}

} // namespace

// ---- nested record ----

void TContextSubstTable::DoAssign(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::DoAssign(aSource);
    const auto *source = static_cast<const TContextSubstTable *>(aSource);
    // Copies the pointer as it is, so both records call the same lookup; neither owns it.
    fTable = source->fTable;
    fIndex = source->fIndex;
    fSequence = source->fSequence;
}

// Makes a copy that does not depend on the source's lookup objects. A record whose lookup has
// Id234 7 becomes index 7 with no pointer, and ResolveLookupReferences then picks item 7 of the
// list it is given.
void TContextSubstTable::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::AssignVX14(aSource);
    const auto *source = static_cast<const TContextSubstTable *>(aSource);
    fSequence = source->fSequence;
    fIndex = source->fTable ? source->fTable->Id234() : source->fIndex;
    fTable = nullptr;
}

void TContextSubstTable::LoadFromProjectStreamVX13(QIODevice &aStream, int)
{
    // A pointer left from earlier would make ResolveLookupReferences skip this record and ignore
    // the index just read.
    fTable = nullptr;
    fIndex = fss::ReadI32(aStream);
    fSequence = fss::ReadI32(aStream);
}

void TContextSubstTable::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    // Only a warning: the record is still written, with the index it was loaded or created with.
    if (!fTable)
        LogWarning(QStringLiteral("fTable is not assigned, did you forget to resolve references?"));
    fss::WriteI32(aStream, fTable ? fTable->Id234() : fIndex);
    fss::WriteI32(aStream, fSequence);
}

// ---- record list ----

TContextSubstTable *TContextSubstTableList::Add(qint32 aIndex, qint32 aSequence)
{
    auto record = std::make_unique<TContextSubstTable>(fFeatureSet);
    record->SetIndex(aIndex);
    record->SetSequence(aSequence);
    // The base name is spelled out because the Add overloads of this class hide the one that takes
    // ownership. The returned pointer stays owned by the list.
    return TOwningList::Add(std::move(record));
}

TContextSubstTable *TContextSubstTableList::Add(TAbstractFeatureSetLookup *aTable, qint32 aSequence)
{
    // A null lookup gets index -1, which lies outside any list, so resolving later drops the
    // record.
    TContextSubstTable *record = Add(aTable ? aTable->Id234() : -1, aSequence);
    record->SetTable(aTable);
    return record;
}

void TContextSubstTableList::Assign(const TContextSubstTableList &aSource)
{
    // The list is emptied before the source is read, so aSource must be a different list.
    Clear();
    for (const auto &record : aSource) {
        auto copy = std::make_unique<TContextSubstTable>(fFeatureSet);
        copy->Assign(record.get());
        TOwningList::Add(std::move(copy));
    }
}

void TContextSubstTableList::AssignVX14(const TContextSubstTableList &aSource)
{
    Clear();
    for (const auto &record : aSource) {
        auto copy = std::make_unique<TContextSubstTable>(fFeatureSet);
        copy->AssignVX14(record.get());
        TOwningList::Add(std::move(copy));
    }
}

// Order matters, and lookups are compared by identity. The stored index plays no part, so the
// answer is meaningful only once both lists are resolved.
bool TContextSubstTableList::Matches(const TContextSubstTableList &aList) const
{
    if (Count() != aList.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Table() != aList[i]->Table() || Items(i)->Sequence() != aList[i]->Sequence())
            return false;
    return true;
}

int TContextSubstTableList::MaxSequence() const
{
    // An empty list gives -1, one below the first valid position; sequences 0, 2 and 1 give 2.
    int result = -1;
    for (const auto &record : *this)
        result = std::max(result, int(record->Sequence()));
    return result;
}

void TContextSubstTableList::ReferenceLookups(bool aIncludeRev) const
{
    for (const auto &record : *this) {
        TAbstractFeatureSetLookup *lookup = record->Table();
        if (!lookup)
            continue;
        lookup->Reference();
        // The count is raised before the test, which is what ends a cycle: a lookup that calls
        // itself is entered again until its count reaches 100 and is then counted but no longer
        // followed.
        if (lookup->RefCount() < kMaxLookupReferenceDepth)
            lookup->ReferenceLookups(aIncludeRev);
    }
}

void TContextSubstTableList::RemoveByTable(const TAbstractFeatureSetLookup *aTable)
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i)->Table() == aTable) {
            Delete(i);
            return;
        }
    }
}

// The stored index is left as it was. That does no harm to saving, because both writers prefer the
// Id234 of the new lookup.
void TContextSubstTableList::ReplaceLookups(const TLookupReplacements &aReplacements)
{
    for (const auto &record : *this)
        if (const auto found = aReplacements.find(record->Table()); found != aReplacements.end())
            record->SetTable(found->second);
}

void TContextSubstTableList::ResolveLookupReferences(const TFeatureSetLookupList *aLookups)
{
    const TFeatureSetLookupList &lookups = aLookups ? *aLookups : fFeatureSet->Lookups();
    for (int i = Count() - 1; i >= 0; --i) {
        TContextSubstTable *record = Items(i);
        // Records that already have a lookup are left alone, so the call can be repeated after new
        // records were added.
        if (record->Table())
            continue;
        if (!lookups.ValidIndex(record->Index())) {
            Delete(i);
            continue;
        }
        record->SetTable(lookups.Items(record->Index()));
    }
}

void TContextSubstTableList::LoadFromProjectStream(QIODevice &aStream)
{
    Clear();
    // The 8 matches the two 32-bit values that each record reads.
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i)
        TOwningList::Add(std::make_unique<TContextSubstTable>(fFeatureSet))->LoadFromProjectStreamVX13(aStream, 0);
}

void TContextSubstTableList::SaveToProjectStream(QIODevice &aStream) const
{
    WriteListCount(aStream, Count());
    for (const auto &record : *this)
        record->SaveToProjectStreamVX14(aStream);
}

// Here the sequence comes before the lookup, the reverse of the project stream. Both are cut to 16
// bits, so the ids must already be positions in the written lookup list and fit that range.
void TContextSubstTableList::SaveToFontStream(TByteWriter &aStream) const
{
    aStream.WriteUInt16(quint16(Count()));
    for (const auto &record : *this) {
        aStream.WriteUInt16(quint16(record->Sequence()));
        aStream.WriteUInt16(quint16(record->Table() ? record->Table()->Id234() : record->Index()));
    }
}

// ---- rule ----

TContextRule::TContextRule(TOpenTypeFeatureSet *aFeatureSet)
    : TAbstractFeatureSetObject(aFeatureSet), fBackTrack(aFeatureSet), fInput(aFeatureSet), fLookAhead(aFeatureSet),
      fSubstTables(aFeatureSet)
{
}

// Leaves fFlags alone; CalculateDeletionFlags is what rebuilds them.
void TContextRule::Clear()
{
    fBackTrack.Clear();
    fInput.Clear();
    fLookAhead.Clear();
    fSubstTables.Clear();
}

// Appends to the sequences and records without emptying them here. The classes are shared with the
// source by pointer, while each record is a new object that calls the same lookup.
void TContextRule::DoAssign(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::DoAssign(aSource);
    const auto *source = static_cast<const TContextRule *>(aSource);
    for (int s = 0; s < 3; ++s)
        for (const auto &c : *source->Sequences()[size_t(s)])
            Sequences()[size_t(s)]->Add(c.get());
    for (const auto &record : source->fSubstTables) {
        auto copy = std::make_unique<TContextSubstTable>(FeatureSet());
        copy->Assign(record.get());
        fSubstTables.TOwningList::Add(std::move(copy));
    }
}

void TContextRule::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::AssignVX14(aSource);
    const auto *source = static_cast<const TContextRule *>(aSource);
    fBackTrack.AssignVX14(source->fBackTrack);
    fInput.AssignVX14(source->fInput);
    fLookAhead.AssignVX14(source->fLookAhead);
    // The copied records have lost their lookup pointers and need ResolveLookupReferences before
    // the rule is used.
    fSubstTables.AssignVX14(source->fSubstTables);
}

// The order of the four parts is the file format and has to stay the same as in
// SaveToProjectStreamVX14.
void TContextRule::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetObject::LoadFromProjectStreamVX13(aStream, aVersion);
    fBackTrack.LoadFromProjectStream(aStream);
    fInput.LoadFromProjectStream(aStream);
    fLookAhead.LoadFromProjectStream(aStream);
    fSubstTables.LoadFromProjectStream(aStream);
}

void TContextRule::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetObject::SaveToProjectStreamVX14(aStream);
    fBackTrack.SaveToProjectStream(aStream);
    fInput.SaveToProjectStream(aStream);
    fLookAhead.SaveToProjectStream(aStream);
    fSubstTables.SaveToProjectStream(aStream);
}

int TContextRule::GetItemCount() const
{
    int result = 0;
    for (const auto &record : fSubstTables) {
        const TAbstractFeatureSetLookup *lookup = record->Table();
        if (!lookup)
            continue;
        // Stops the count altogether instead of skipping one record: lookups with 4 items, a
        // contextual one and 6 items give 4.
        if (IsContextual(lookup))
            break;
        // The full count is used only when it is positive; otherwise the plain count stands in.
        const int full = lookup->FullItemCount();
        result += full > 0 ? full : lookup->GetItemCount();
    }
    return result;
}

bool TContextRule::Matches(const TContextRule &aOther) const
{
    return fBackTrack.Matches(aOther.fBackTrack) && fInput.Matches(aOther.fInput)
        && fLookAhead.Matches(aOther.fLookAhead) && fSubstTables.Matches(aOther.fSubstTables);
}

void TContextRule::ReferenceClasses(bool aIncludeSingle)
{
    for (TGlyphClassReferenceList *sequence : Sequences())
        sequence->ReferenceClasses(aIncludeSingle);
}

bool TContextRule::UsesClass0() const
{
    const TGlyphClass *class0 = FeatureSet()->GlyphClasses().Class0();
    return UsesClass(class0);
}

bool TContextRule::UsesClass(const TGlyphClass *aClass) const
{
    for (const TGlyphClassReferenceList *sequence : Sequences())
        if (sequence->Contains(aClass))
            return true;
    return false;
}

// Starts from no flags, so a ccfDelete from an earlier run does not linger. One marked class in
// any of the three sequences condemns the whole rule. Entries are read without a null test, so the
// sequences must hold no null classes.
void TContextRule::CalculateDeletionFlags()
{
    fFlags.Clear();
    for (const TGlyphClassReferenceList *sequence : Sequences())
        for (const auto &c : *sequence)
            if (c->Flags().Contains(kgfMarkedForDeletion))
                fFlags.Include(ccfDelete);
}

// ---- class tree ----

const TRuleList *TClassTree::GetRuleList(const TGlyphClass &aClass) const
{
    // The result points into the tree and is good only while the tree is unchanged. When a class
    // occurs in several items, the later ones are not seen.
    for (const TClassTreeItem &item : *this)
        if (item.GlyphClass && item.GlyphClass->Matches(aClass))
            return &item.Rules;
    return nullptr;
}

// ---- rule list ----

TContextRule *TContextRuleList::FindByName(const QString &aName) const
{
    for (const auto &rule : *this)
        if (rule->Name() == aName)
            return rule.get();
    return nullptr;
}

// Compares each rule only with the last item, so equal classes merge only when their rules are
// neighbours: first classes A, A, B, A give three items, and GetRuleList finds the first two rules
// for A. The tree is not cleared first, and it holds bare pointers, so the rules and classes must
// outlive it.
void TContextRuleList::GetClassTree(TClassTree &aTree) const
{
    for (const auto &rule : *this) {
        if (rule->Input().IsEmpty())
            continue;
        TGlyphClass *first = rule->Input()[0];
        if (!aTree.empty() && aTree.back().GlyphClass->Matches(*first)) {
            aTree.back().Rules.append(rule.get());
            continue;
        }
        aTree.push_back({first, {rule.get()}});
    }
}

bool TContextRuleList::UsesClass0() const
{
    for (const auto &rule : *this)
        if (rule->UsesClass0())
            return true;
    return false;
}

bool TContextRuleList::Matches(const TContextRuleList &aOther) const
{
    // A list compared with itself answers false, although a separate list with equal rules answers
    // true.
    if (&aOther == this || Count() != aOther.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->Matches(*aOther[i]))
            return false;
    return true;
}

void TContextRuleList::AssignVX14(const TContextRuleList &aSource)
{
    Clear();
    for (const auto &rule : aSource) {
        auto copy = std::make_unique<TContextRule>(fFeatureSet);
        copy->AssignVX14(rule.get());
        Add(std::move(copy));
    }
}

void TContextRuleList::SortByClass()
{
    // Notes the present positions for the tie-break below. This overwrites the rules' ids, and
    // after the sort they still hold the old positions.
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetId234(i);
    const TGlyphClass *class0 = fFeatureSet->GlyphClasses().Class0();
    // 0: empty input, 1: class 0 first, 2: any other first class.
    const auto group = [class0](const TContextRule &r) { return r.Input().IsEmpty() ? 0 : r.Input()[0] == class0 ? 1 : 2; };
    // Rules whose first classes have primary glyphs 40 and 12, one that begins with class 0 and
    // one without input end up as: no input, class 0, 12, 40.
    Sort([&](const TContextRule &a, const TContextRule &b) {
        const int ga = group(a), gb = group(b);
        if (ga != gb)
            return ga < gb;
        if (ga == 2) {
            const TGlyphClass *ca = a.Input()[0], *cb = b.Input()[0];
            const bool glyphs = !ca->Empty() && !cb->Empty();
            const int ka = glyphs ? ca->GetPrimaryGlyphIndex() : ca->Id234();
            const int kb = glyphs ? cb->GetPrimaryGlyphIndex() : cb->Id234();
            if (ka != kb)
                return ka < kb;
        }
        // Rules without input, rules on class 0 and equal keys all end here and keep their former
        // order.
        return a.Id234() < b.Id234();
    });
}

void TContextRuleList::LoadFromProjectStream(QIODevice &aStream, int aVersion)
{
    Clear();
    const qint32 count = fss::ReadCount(aStream, 24);
    for (qint32 i = 0; i < count; ++i)
        Add(std::make_unique<TContextRule>(fFeatureSet))->LoadFromProjectStreamVX13(aStream, aVersion);
}

void TContextRuleList::SaveToProjectStream(QIODevice &aStream) const
{
    // The count goes first because LoadFromProjectStream needs it to know how many rules follow.
    WriteListCount(aStream, Count());
    for (const auto &rule : *this)
        rule->SaveToProjectStreamVX14(aStream);
}

} // namespace vt
