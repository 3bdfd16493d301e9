// TCFF2Importer: reads a CFF2 table into a font document. Every region of the
// table's item variation store puts masters at its start, peak and end, and
// each glyph's charstring is run once per master with its blends evaluated
// there, so every master gets its own computed outline.
#pragma once

#include "sfnt/cff/CFF2Structures.h"

#include <memory>
#include <vector>

namespace vt {
class TFontContainer;
class TItemVariationStore;
} // namespace vt

namespace vt::cff2 {

class TCFF2Importer {
public:
    explicit TCFF2Importer(TFontContainer &aFontContainer);
    ~TCFF2Importer();

    // aReader holds the table; offsets count from its first byte. The font
    // document must hold the fvar axes and as many glyphs as charstrings.
    void LoadFromCFF2Table(TByteReader &aReader);

private:
    void readFontDICTs(TByteReader &aReader, qint64 aMinimumOffset);
    void buildOutlines();

    TFontContainer &fFontContainer;
    TTopDICT fTopDICT;
    TIndex fGlobalSubrINDEX;
    TCharStrings fCharStringINDEX;
    std::unique_ptr<TFontDICTSelect> fFontDICTSelect;
    TIndex fFontDICTINDEX;
    std::vector<std::unique_ptr<TPrivateDICT>> fPrivateDICTs;
    std::unique_ptr<TItemVariationStore> fItemVariationStore;
};

} // namespace vt::cff2
