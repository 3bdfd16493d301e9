#include "featurecode/otlf.parser.inputindex.h"

#include "layout/GSUBSimple.h"

#include <optional>

namespace vt {

namespace {

// Nothing for an input with a missing class: it matches no input.
std::optional<size_t> InputKey(const TGSUBSimpleItem &aItem)
{
    size_t key = qHash(aItem.Input().Count());
    for (const auto &glyphClass : aItem.Input()) {
        if (!glyphClass)
            return std::nullopt;
        key = qHashMulti(key, qHashRange(glyphClass->Glyphs().begin(), glyphClass->Glyphs().end()));
    }
    return key;
}

} // namespace

TSubstitutionInputIndex::TCounted &TSubstitutionInputIndex::CountedOf(const TGSUBSimpleList &aItems)
{
    TCounted &counted = fLists[&aItems];
    const int count = aItems.Count();
    // Appended entries alone move the list's revision as far as its count;
    // an entry inserted among the counted ones moves the last of them.
    const bool appendedOnly = count >= counted.Count &&
                              aItems.Revision() - counted.Revision == std::uint64_t(count - counted.Count) &&
                              (counted.Count == 0 || aItems.Items(counted.Count - 1) == counted.Last);
    if (!appendedOnly)
        counted = TCounted();
    for (; counted.Count < count; ++counted.Count) {
        const TGSUBSimpleItem *item = aItems.Items(counted.Count);
        if (const std::optional<size_t> key = InputKey(*item))
            counted.ByInput[*key].push_back(item);
        counted.Last = item;
    }
    counted.Revision = aItems.Revision();
    return counted;
}

bool TSubstitutionInputIndex::InputExists(const TGSUBSimpleList &aItems, const TGSUBSimpleItem &aItem)
{
    const TCounted &counted = CountedOf(aItems);
    const std::optional<size_t> key = InputKey(aItem);
    if (!key)
        return false;
    const auto candidates = counted.ByInput.constFind(*key);
    if (candidates == counted.ByInput.cend())
        return false;
    for (const TGSUBSimpleItem *candidate : *candidates)
        if (candidate->MatchesInput(aItem))
            return true;
    return false;
}

} // namespace vt
