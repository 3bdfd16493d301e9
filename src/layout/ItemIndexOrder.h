// The positioning item lists number their items by ItemIndex and keep them
// in the order of a key (the glyphs an item acts on). Of several items with
// one key only the earliest is written; the others are duplicates, marked
// with the index -1 until they are deleted.
#pragma once

namespace vt {

template <class TItemList>
void RenumberItems(TItemList &aItems)
{
    for (int i = 0; i < aItems.Count(); ++i)
        aItems.Items(i)->SetItemIndex(i);
}

// By key, then item index; of the items still unmarked for one key the
// earliest stays and the others are marked and follow it.
template <class TItemList, class TKeyOf>
void SortMarkingDuplicates(TItemList &aItems, TKeyOf aKeyOf)
{
    // Keys already rising without a repeat (a kerning as a font stores it)
    // leave nothing to move or mark: one pass instead of two sorts.
    bool rising = true;
    for (int i = 1; rising && i < aItems.Count(); ++i)
        rising = aKeyOf(*aItems.Items(i - 1)) < aKeyOf(*aItems.Items(i));
    if (rising)
        return;
    aItems.Sort([&](const auto &a, const auto &b) {
        const auto ka = aKeyOf(a);
        const auto kb = aKeyOf(b);
        return ka != kb ? ka < kb : a.ItemIndex() < b.ItemIndex();
    });
    for (int i = 0; i < aItems.Count();) {
        int end = i + 1;
        while (end < aItems.Count() && aKeyOf(*aItems.Items(end)) == aKeyOf(*aItems.Items(i)))
            ++end;
        bool kept = false;
        for (int k = i; k < end; ++k) {
            if (aItems.Items(k)->ItemIndex() == -1)
                continue;
            if (kept)
                aItems.Items(k)->SetItemIndex(-1);
            kept = true;
        }
        i = end;
    }
    // Marked items go after the kept one, so that sorting again after
    // renumbering keeps the same item.
    aItems.Sort([&](const auto &a, const auto &b) {
        const auto ka = aKeyOf(a);
        const auto kb = aKeyOf(b);
        if (ka != kb)
            return ka < kb;
        const bool ma = a.ItemIndex() == -1;
        const bool mb = b.ItemIndex() == -1;
        return ma != mb ? mb : a.ItemIndex() < b.ItemIndex();
    });
}

template <class TItemList>
void DeleteMarkedDuplicates(TItemList &aItems)
{
    for (int i = aItems.Count() - 1; i >= 0; --i)
        if (aItems.Items(i)->ItemIndex() == -1)
            aItems.Delete(i);
}

} // namespace vt
