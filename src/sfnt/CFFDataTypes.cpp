/*
 * Builds the shared list of standard strings from a compiled-in table and drops it again at the
 * end. A reference from CFFStandardStringList points into that list, so it must not be kept across
 * a later initialization or finalization.
 */
#include "sfnt/CFFDataTypes.h"

#include <memory>

namespace vt {

namespace {

const char *const kStandardStrings[] = {
#include "sfnt/CFFStandardStrings.inc"
};
// Stops the build when the included table and the declared count differ, since a missing entry
// would shift the later ids.
static_assert(sizeof(kStandardStrings) / sizeof(kStandardStrings[0]) == CFFStandardStrings::StandardStringCount);

std::unique_ptr<TStringList> gStandardStrings;

} // namespace

void CFFStandardStrings::AddStandardStrings(TStringList &aList)
{
    for (const char *name : kStandardStrings)
        aList.Add(QString::fromLatin1(name));
}

const TStringList &CFFStandardStringList()
{
    static const TStringList empty(true);
    return gStandardStrings ? *gStandardStrings : empty;
}

void InitializeCFFDataTypesUnit()
{
    auto list = std::make_unique<TStringList>(true);
    CFFStandardStrings::AddStandardStrings(*list);
    gStandardStrings = std::move(list);
}

void FinalizeCFFDataTypesUnit()
{
    gStandardStrings.reset();
}

} // namespace vt
