/*
 * Records node paths as raw pointers and answers queries by comparing them field by field, without
 * following a pointer; a null field matches null alone.
 */
#include "gui/otdesigner/tree/NodeStates.h"

namespace vt::otdesigner {

void TNodeStateList::Add(const TOpenTypeFeatureScript *aScript, const TOpenTypeFeatureLanguage *aLanguage,
                         const TOpenTypeFeature *aFeature)
{
    // The lookup stays null, since these paths end at a feature and Exists doesn't compare it.
    // Adding a path twice does no harm to Exists, but Count counts both.
    fEntries.push_back({aScript, aLanguage, aFeature, nullptr});
}

bool TNodeStateList::Exists(const TOpenTypeFeatureScript *aScript, const TOpenTypeFeatureLanguage *aLanguage,
                            const TOpenTypeFeature *aFeature) const
{
    for (const TNodeStateListEntry &entry : fEntries)
        if (entry.fScript == aScript && entry.fLanguage == aLanguage && entry.fFeature == aFeature)
            return true;
    return false;
}

void TNodeStateList::SetFocused(const TOpenTypeFeatureScript *aScript, const TOpenTypeFeatureLanguage *aLanguage,
                                const TAbstractFeatureSetLookup *aLookup, const TOpenTypeFeature *aFeature)
{
    fFocus = {aScript, aLanguage, aFeature, aLookup};
}

bool TNodeStateList::IsFocused(const TOpenTypeFeatureScript *aScript, const TOpenTypeFeatureLanguage *aLanguage,
                               const TAbstractFeatureSetLookup *aLookup, const TOpenTypeFeature *aFeature) const
{
    // Before the first SetFocused the four fields are null, so a query with four nulls is answered
    // with true.
    return fFocus.fScript == aScript && fFocus.fLanguage == aLanguage && fFocus.fLookup == aLookup &&
           fFocus.fFeature == aFeature;
}

} // namespace vt::otdesigner
