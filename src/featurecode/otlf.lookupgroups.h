// Identical lookups found after a parse, in groups: a source that repeats
// one lookup a thousand times (inline lookups of a feature that keeps
// changing its lookup flags, repeated blocks) gets one group, found in time
// linear in the lookups, instead of a comparison and a message per pair.
#pragma once

#include <QString>

#include <vector>

namespace vt {

class TAbstractFeatureSetLookup;
class TFeatureSetLookupList;

using TLookupGroup = std::vector<const TAbstractFeatureSetLookup *>;

// The groups of two or more lookups that match (same kind, flags, filter
// class and subtables), each in list order, ordered by their second lookup,
// where a pairwise check would have spoken first.
std::vector<TLookupGroup> GroupIdenticalLookups(const TFeatureSetLookupList &aLookups);

// The names of a group for a message: quoted, joined by ", " and a final
// " and "; a long group shows its first names, "…", its last name and how
// many there are. aName gives the name a message shows.
QString IdenticalLookupNames(const TLookupGroup &aGroup, QString (*aName)(const QString &));

} // namespace vt
