/*
 * Turns a table tag into an object of the class that handles it. CreateFontTable first tries
 * CreateTypedFontTable, which searches the built-in list and then the classes added through
 * TRegisteredTableClass; failing both, it falls back to the hinting or the unknown class.
 * TableReadRank works apart from this and creates nothing.
 */
#include "sfnt/TableRegistry.h"

#include "sfnt/TableCOLR.h"
#include "sfnt/TableCPAL.h"
#include "sfnt/TableCmap.h"
#include "sfnt/TableDSIG.h"
#include "sfnt/TableGasp.h"
#include "sfnt/TableGlyf.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableHmtx.h"
#include "sfnt/TableLoca.h"
#include "sfnt/TableKern.h"
#include "sfnt/TableMaxp.h"
#include "sfnt/TableMeta.h"
#include "sfnt/TableName.h"
#include "sfnt/TableOS_2.h"
#include "sfnt/TableOTBase.h"
#include "sfnt/TableSVG.h"
#include "sfnt/TablePost.h"
#include "sfnt/TableStream.h"
#include "sfnt/TableVhea.h"
#include "sfnt/TableTSIV.h"
#include "sfnt/TableVmtx.h"
#include "sfnt/VariationTables.h"

#include <vector>

namespace vt {

namespace {

// Gives every class the same creation signature, so the list can hold plain function pointers; C++
// allows no pointer to a constructor.
template <class T> std::unique_ptr<TFontTable> Make(const TTag &aTag)
{
    return std::make_unique<T>(aTag);
}

struct TTableClass {
    const char *Tag;
    std::unique_ptr<TFontTable> (*Create)(const TTag &);
};

const TTableClass kTableClasses[] = {
    {"CFF2", Make<TTableCFF2>}, {"COLR", Make<TTableCOLR>}, {"CPAL", Make<TTableCPAL>},
    {"DSIG", Make<TTableDSIG>}, {"GDEF", Make<TTableGDEF>}, {"GPOS", Make<TTableGPOS>},
    {"GSUB", Make<TTableGSUB>}, {"HVAR", Make<TTableHVAR>}, {"MVAR", Make<TTableMVAR>},
    {"OS/2", Make<TTableOS_2>}, {"STAT", Make<TTableSTAT>}, {"SVG ", Make<TTableSVG>},
    {"TSIV", Make<TTableTSIV>}, {"VVAR", Make<TTableVVAR>}, {"avar", Make<TTableAvar>},
    {"cmap", Make<TTableCmap>}, {"fvar", Make<TTableFvar>}, {"gasp", Make<TTableGasp>},
    {"glyf", Make<TTableGlyf>}, {"gvar", Make<TTableGvar>}, {"head", Make<TTableHead>},
    {"hhea", Make<TTableHhea>}, {"hmtx", Make<TTableHmtx>}, {"kern", Make<TTableKern>},
    {"loca", Make<TTableLoca>}, {"maxp", Make<TTableMaxp>}, {"meta", Make<TTableMeta>},
    {"name", Make<TTableName>}, {"post", Make<TTablePost>}, {"vhea", Make<TTableVhea>},
    {"vmtx", Make<TTableVmtx>},
};

// Filled at static initialisation only, so it is read without a lock.
std::vector<TTableClass> &RegisteredTableClasses()
{
    // A local static is built on first use, so a registration object in another source file can
    // run before this file's statics are initialised. A vector at namespace scope would have no
    // such guarantee.
    static std::vector<TTableClass> classes;
    return classes;
}

} // namespace

TRegisteredTableClass::TRegisteredTableClass(const char *aTag, TCreate aCreate)
{
    // Only the pointer to the tag text is stored, so the text must outlive the registry, as a
    // string literal does.
    RegisteredTableClasses().push_back({aTag, aCreate});
}

std::unique_ptr<TFontTable> CreateTypedFontTable(const TTag &aTag)
{
    // The built-in list is searched first, so a registered class cannot replace one of its
    // entries. Among registered classes with the same tag, the earliest wins.
    for (const TTableClass &entry : kTableClasses)
        if (SameTag(aTag, TTag(entry.Tag)))
            return entry.Create(aTag);
    for (const TTableClass &entry : RegisteredTableClasses())
        if (SameTag(aTag, TTag(entry.Tag)))
            return entry.Create(aTag);
    return nullptr;
}

int TableReadRank(const TTag &aTag)
{
    static const char *const readFirst[] = {"head", "maxp", "hhea", "vhea"};
    // The position in the list is the rank: head gives 0, vhea 3 and any other tag 4. The last
    // rank follows the list's length when a tag is added.
    for (int i = 0; i < int(std::size(readFirst)); ++i)
        if (SameTag(aTag, TTag(readFirst[i])))
            return i;
    return int(std::size(readFirst));
}

bool IsHintingTableTag(const TTag &aTag)
{
    return SameTag(aTag, TTag("cvt ")) || SameTag(aTag, TTag("fpgm")) || SameTag(aTag, TTag("prep"));
}

std::unique_ptr<TFontTable> CreateFontTable(const TTag &aTag)
{
    if (std::unique_ptr<TFontTable> typed = CreateTypedFontTable(aTag))
        return typed;
    // Reached only when no typed class matched, so a class registered for one of these tags would
    // take precedence.
    if (IsHintingTableTag(aTag))
        return std::make_unique<TTableHinting>(aTag);
    return std::make_unique<TTableUnknown>(aTag);
}

} // namespace vt
