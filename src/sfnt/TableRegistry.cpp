#include "sfnt/TableRegistry.h"

#include "sfnt/TableGlyf.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableHmtx.h"
#include "sfnt/TableLoca.h"
#include "sfnt/TableMaxp.h"
#include "sfnt/TableStream.h"
#include "sfnt/TableVhea.h"
#include "sfnt/TableVmtx.h"

#include <functional>

namespace vt {

namespace {

template <class T> std::unique_ptr<TFontTable> Make(const TTag &aTag)
{
    return std::make_unique<T>(aTag);
}

struct TTableClass {
    const char *Tag;
    std::unique_ptr<TFontTable> (*Create)(const TTag &);
};

const TTableClass kTableClasses[] = {
    {"glyf", Make<TTableGlyf>}, {"head", Make<TTableHead>}, {"hhea", Make<TTableHhea>},
    {"hmtx", Make<TTableHmtx>}, {"loca", Make<TTableLoca>}, {"maxp", Make<TTableMaxp>},
    {"vhea", Make<TTableVhea>}, {"vmtx", Make<TTableVmtx>},
};

} // namespace

std::unique_ptr<TFontTable> CreateTypedFontTable(const TTag &aTag)
{
    for (const TTableClass &entry : kTableClasses)
        if (SameTag(aTag, TTag(entry.Tag)))
            return entry.Create(aTag);
    return nullptr;
}

bool IsHintingTableTag(const TTag &aTag)
{
    return SameTag(aTag, TTag("cvt ")) || SameTag(aTag, TTag("fpgm")) || SameTag(aTag, TTag("prep"));
}

std::unique_ptr<TFontTable> CreateFontTable(const TTag &aTag)
{
    if (std::unique_ptr<TFontTable> typed = CreateTypedFontTable(aTag))
        return typed;
    if (IsHintingTableTag(aTag))
        return std::make_unique<TTableHinting>(aTag);
    return std::make_unique<TTableUnknown>(aTag);
}

} // namespace vt
