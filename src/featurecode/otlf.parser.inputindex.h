// The inputs of the substitution entries a parse has added, for the check
// that refuses an entry whose input an earlier entry of the subtable already
// has: a subtable of a large font holds thousands of single substitutions,
// and comparing each new entry with every earlier one made reading them
// quadratic.
#pragma once

#include <QHash>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vt {

class TGSUBSimpleItem;
class TGSUBSimpleList;

class TSubstitutionInputIndex {
public:
    // An entry of aItems has aItem's input, as TGSUBSimpleList::InputExists
    // says. The entries appended since the last question are taken in; the
    // index of aItems is made afresh after any other change of the list.
    // The classes of counted entries must keep their glyphs meanwhile.
    bool InputExists(const TGSUBSimpleList &aItems, const TGSUBSimpleItem &aItem);

private:
    struct TCounted {
        std::uint64_t Revision = 0;
        int Count = 0;
        const TGSUBSimpleItem *Last = nullptr;
        // Entries by the hash of their input's glyphs; an entry with a
        // missing class matches nothing and is left out.
        QHash<size_t, std::vector<const TGSUBSimpleItem *>> ByInput;
    };
    TCounted &CountedOf(const TGSUBSimpleList &aItems);

    std::unordered_map<const TGSUBSimpleList *, TCounted> fLists;
};

} // namespace vt
