/*
 * Turns a feature set's scripts and languages into the tables of a ScriptList and writes them.
 * Construction adds script after script, serializing each language to bytes so that equal ones
 * share a table. Saving first gives every table its offset, then writes the script records, the
 * Script tables and the LangSys tables in that same order. The records point into the feature set,
 * which must therefore outlive this list.
 */
#include "layout/OTLFScriptList.h"

#include "layout/OpenTypeFeatureSet.h"
#include "layout/OpenTypeFeatureSetWriter.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

// Feature indices are fixed here, while the list is being built, so Id234 must be final before
// that. Features 3, 5 and 7 with 5 required give the words 0, 5, 2, 3, 7.
QByteArray LangSysBytes(const TOpenTypeFeatureLanguage &aLanguage)
{
    const TOpenTypeFeature *required = aLanguage.RequiredFeature();
    TByteWriter w;
    w.WriteUInt16(0); // lookupOrderOffset
    w.WriteUInt16(required ? quint16(required->Id234()) : quint16(0xFFFF));
    // The subtraction relies on the required feature being in the language's own list.
    w.WriteUInt16(quint16(aLanguage.Features().Count() - (required ? 1 : 0)));
    bool requiredSkipped = false;
    for (const auto &feature : aLanguage.Features()) {
        // Its first place in the list is the required slot it was read from.
        if (feature.get() == required && !requiredSkipped) {
            // Only one occurrence is left out, which keeps the number of indices equal to the
            // count written above.
            requiredSkipped = true;
            continue;
        }
        w.WriteUInt16(quint16(feature->Id234()));
    }
    return w.TakeData();
}

quint16 Offset16(qint64 aOffset) { return TOpenTypeFeatureSetWriter::CheckOffset16(aOffset, 0); }

} // namespace

TLangSysTable *TLangSysTables::FindSame(const QByteArray &aStream) const
{
    for (const auto &table : fTables)
        if (table->fStream == aStream)
            return table.get();
    return nullptr;
}

// Equal bytes give the same pointer, so callers can compare LangSys tables by address. The tables
// are allocated singly, and those addresses hold while the vector grows.
TLangSysTable *TLangSysTables::Force(const TOpenTypeFeatureLanguage &aLanguage)
{
    QByteArray bytes = LangSysBytes(aLanguage);
    if (TLangSysTable *same = FindSame(bytes))
        return same;
    fTables.push_back(std::make_unique<TLangSysTable>());
    fTables.back()->fStream = std::move(bytes);
    return fTables.back().get();
}

bool TLangSysRecords::EqualsEx(const TLangSysRecords &aOther) const
{
    if (size() != aOther.size())
        return false;
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i] != aOther[i])
            return false;
    return true;
}

void TScriptTable::SaveToStream(TByteWriter &aStream) const
{
    // Offset 0 stands for no default language system. Otherwise both tables must have been placed
    // already, with the LangSys table after this one.
    aStream.WriteUInt16(fDefaultLangSysTable ? Offset16(fDefaultLangSysTable->fOffset - fOffset) : 0);
    aStream.WriteUInt16(quint16(fLangSysRecords.size()));
    for (const auto &record : fLangSysRecords) {
        aStream.WriteBytes(TagSignatureToBytes(record->fLanguage->Tag()));
        aStream.WriteUInt16(Offset16(record->fLangSysTable->fOffset - fOffset));
    }
}

TScriptTable *TScriptTables::FindSame(const TScriptTable &aTable) const
{
    for (const auto &table : *this)
        if (table->fDefaultLangSysTable == aTable.fDefaultLangSysTable
            && table->fLangSysRecords.EqualsEx(aTable.fLangSysRecords))
            return table.get();
    return nullptr;
}

void TScriptRecords::AddScript(TOpenTypeFeatureScript &aScript)
{
    auto table = std::make_unique<TScriptTable>();
    if (aScript.DefaultLanguage())
        table->fDefaultLangSysTable = fLangSysTables.Force(*aScript.DefaultLanguage());
    // Sorts the feature set's own language list, so the records come out in that order and the
    // change stays after saving.
    aScript.Languages().SortByName();
    // Without a default there is nothing to fall back on, so the language records are kept.
    bool allDefault = table->fDefaultLangSysTable != nullptr;
    for (const auto &language : aScript.Languages()) {
        auto record = std::make_unique<TLangSysRecord>();
        record->fLanguage = language.get();
        record->fLangSysTable = fLangSysTables.Force(*language);
        allDefault = allDefault && record->fLangSysTable == table->fDefaultLangSysTable;
        table->fLangSysRecords.push_back(std::move(record));
    }
    // Languages that only repeat the default language system add nothing.
    if (allDefault)
        table->fLangSysRecords.clear();
    // When an equal table exists, the new one is dropped on return and the script record points to
    // the existing one.
    TScriptTable *used = fScriptTables.FindSame(*table);
    if (!used) {
        used = table.get();
        fScriptTables.push_back(std::move(table));
    }
    fRecords.push_back({&aScript, used});
}

void TScriptRecords::SaveToStream(TByteWriter &aStream)
{
    // The count word and six bytes per script, a tag and an offset, come first. One script without
    // language records puts its Script table at 8 and, as that takes 4 bytes, the first LangSys
    // table at 12.
    qint64 offset = 2 + 6 * qint64(fRecords.size());
    for (const auto &table : fScriptTables) {
        table->fOffset = offset;
        offset += table->CalcSize();
    }
    for (const auto &table : fLangSysTables) {
        table->fOffset = offset;
        offset += table->fStream.size();
    }
    aStream.WriteUInt16(quint16(fRecords.size()));
    for (const TScriptRecord &record : fRecords) {
        aStream.WriteBytes(TagSignatureToBytes(record.fScript->Tag()));
        aStream.WriteUInt16(Offset16(record.fScriptTable->fOffset));
    }
    // The two loops must follow the placing order above, or the offsets already written would
    // point to the wrong tables.
    for (const auto &table : fScriptTables)
        table->SaveToStream(aStream);
    for (const auto &table : fLangSysTables)
        aStream.WriteBytes(table->fStream);
}

TOTLFScriptList::TOTLFScriptList(TOpenTypeFeatureSet *aFeatureSet)
{
    for (const auto &script : aFeatureSet->Scripts())
        fScriptRecords.AddScript(*script);
}

void TOTLFScriptList::SaveToStream(TByteWriter &aStream) { fScriptRecords.SaveToStream(aStream); }

} // namespace vt
