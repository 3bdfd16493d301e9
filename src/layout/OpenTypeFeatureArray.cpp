/*
 * Walks the feature set once to build the list, then shrinks it through predicates that all go
 * through RemoveWhere(). Update() starts from an empty list, so calling it again undoes every
 * filter applied so far. Entries hold plain pointers into the set: after a script, language,
 * feature or lookup is deleted there, Update() must run before the entries are used again.
 */
#include "layout/OpenTypeFeatureArray.h"

#include "layout/OpenTypeFeatureSet.h"

namespace vt {

// The set is read at once, so it must not be null and should already be filled.
TOpenTypeFeatureArray::TOpenTypeFeatureArray(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) { Update(); }

void TOpenTypeFeatureArray::Update()
{
    fEntries.clear();
    for (const auto &script : fFeatureSet->Scripts())
        for (TOpenTypeFeatureLanguage *language : script->AllLanguages())
            for (const auto &feature : language->Features())
                for (const auto &lookup : feature->Lookups())
                    fEntries.push_back(std::make_unique<TOpenTypeFeatureArrayEntry>(
                        TOpenTypeFeatureArrayEntry{script.get(), language, feature.get(), lookup.get()}));
}

bool TOpenTypeFeatureArray::LookupExists(const TAbstractFeatureSetLookup *aLookup) const
{
    // Compares addresses, not names or content. A lookup that a filter removed is reported as
    // missing even while the set still has it.
    for (const auto &entry : fEntries)
        if (entry->fLookup == aLookup)
            return true;
    return false;
}

void TOpenTypeFeatureArray::RemoveWhere(const std::function<bool(const TOpenTypeFeatureArrayEntry &)> &aTest)
{
    // Going down, an erase shifts only entries already tested. An empty list starts at -1 and
    // skips the loop.
    for (int i = Count() - 1; i >= 0; --i)
        if (aTest(*fEntries[size_t(i)]))
            fEntries.erase(fEntries.begin() + i);
}

void TOpenTypeFeatureArray::RemoveAllFeaturesExcept(quint32 aTag)
{
    RemoveWhere([aTag](const TOpenTypeFeatureArrayEntry &e) { return e.fFeature->Tag() != aTag; });
}

void TOpenTypeFeatureArray::RemoveGSUB()
{
    RemoveWhere([](const TOpenTypeFeatureArrayEntry &e) { return e.fLookup->IsGSUB(); });
}

void TOpenTypeFeatureArray::RemoveGPOS()
{
    RemoveWhere([](const TOpenTypeFeatureArrayEntry &e) { return e.fLookup->IsGPOS(); });
}

void TOpenTypeFeatureArray::RemoveGSUBLookupType(int aKind)
{
    RemoveWhere([aKind](const TOpenTypeFeatureArrayEntry &e) {
        return e.fLookup->IsGSUB() && e.fLookup->LookupKind() == aKind;
    });
}

void TOpenTypeFeatureArray::RemoveGPOSLookupType(int aKind)
{
    RemoveWhere([aKind](const TOpenTypeFeatureArrayEntry &e) {
        return e.fLookup->IsGPOS() && e.fLookup->LookupKind() == aKind;
    });
}

void TOpenTypeFeatureArray::RemoveAllGSUBLookupsExcept(int aKind)
{
    // Keeping one kind alone takes a second call: of kinds 2, 11 and 14, passing 14 leaves 2 and
    // 14, and RemoveGPOS() then leaves 14.
    RemoveWhere([aKind](const TOpenTypeFeatureArrayEntry &e) {
        return e.fLookup->IsGSUB() && e.fLookup->LookupKind() != aKind;
    });
}

void TOpenTypeFeatureArray::RemoveAllGPOSLookupsExcept(int aKind)
{
    RemoveWhere([aKind](const TOpenTypeFeatureArrayEntry &e) {
        return e.fLookup->IsGPOS() && e.fLookup->LookupKind() != aKind;
    });
}

void TOpenTypeFeatureArray::RemoveDuplicateLookups()
{
    // Lookups A B A C B: i = 0 drops the second A, i = 1 the last B, leaving A B C.
    for (int i = 0; i < Count(); ++i)
        for (int k = Count() - 1; k > i; --k)
            if (fEntries[size_t(k)]->fLookup == fEntries[size_t(i)]->fLookup)
                fEntries.erase(fEntries.begin() + k);
}

QString TOpenTypeFeatureArray::DumpToString() const
{
    LogAssert(false, QStringLiteral("No longer working"));
    return {};
}

} // namespace vt
