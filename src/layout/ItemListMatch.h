// Lists of the layout model match item by item: as many items, and each
// item matching the other list's at its index by the items' own Matches.
#pragma once

namespace vt {

template <class TItemList>
bool ItemsMatch(const TItemList &aList, const TItemList &aOther)
{
    if (aList.Count() != aOther.Count())
        return false;
    for (int i = 0; i < aList.Count(); ++i)
        if (!aList.Items(i)->Matches(*aOther.Items(i)))
            return false;
    return true;
}

} // namespace vt
