// TFontNameTable: what the variation and layout models need of the name
// table a font is exported with. Axes, instances and style attributes store
// their user-visible names in it and keep the name IDs it answers; the table
// itself (the records of every platform and language) belongs to the font
// file layer, which implements this interface.
#pragma once

#include <QtGlobal>

namespace vt {

class TSingleNameList;

// Which existing name IDs ForceNameString may reuse besides those from 256 up.
enum TValidNameIds { vniAll, vniFontSpecific, vniSubfamily, vniPostScript };

class TFontNameTable {
public:
    virtual ~TFontNameTable() = default;

    // The first name ID, in the order the IDs occur in the table, that
    // aValidNameIds allows and whose records hold exactly the strings of
    // aNames; otherwise aNames is stored under the lowest free font-specific
    // ID (256 and up), which is answered.
    virtual quint16 ForceNameString(const TSingleNameList &aNames, TValidNameIds aValidNameIds) = 0;
};

} // namespace vt
