/*
 * Converts between sfnt table tags and the indexes that stand for them in a WOFF 2.0 table
 * directory, both ways over one fixed list.
 */
#include "sfnt/woff/WOFFFormat.h"

#include "sfnt/woff/SimpleTrueTypeFont.h"

#include <array>

namespace vt {

namespace {

// The order is the file format's: a table's flags byte stores its position.
constexpr std::array<const char *, 63> kKnownTags = {
    "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ", "fpgm", "glyf", "loca", "prep",
    "CFF ", "VORG", "EBDT", "EBLC", "gasp", "hdmx", "kern", "LTSH", "PCLT", "VDMX", "vhea", "vmtx", "BASE",
    "GDEF", "GPOS", "GSUB", "EBSC", "JSTF", "MATH", "CBDT", "CBLC", "COLR", "CPAL", "SVG ", "sbix", "acnt",
    "avar", "bdat", "bloc", "bsln", "cvar", "fdsc", "feat", "fmtx", "fvar", "gvar", "hsty", "just", "lcar",
    "mort", "morx", "opbd", "prop", "trak", "Zapf", "Silf", "Glat", "Gloc", "Feat", "Sill",
};

} // namespace

int WOFF2KnownTagIndex(quint32 aTag)
{
    for (int i = 0; i < int(kKnownTags.size()); ++i)
        if (TagFromText(kKnownTags[size_t(i)]) == aTag)
            return i;
    // An unlisted tag is no error: in the directory its four bytes follow the flags byte.
    return kWOFF2UnknownTagIndex;
}

quint32 WOFF2KnownTag(int aIndex)
{
    // at() throws std::out_of_range for an index outside 0 to 62, so 63 has to be handled before
    // the call.
    return TagFromText(kKnownTags.at(size_t(aIndex)));
}

} // namespace vt
