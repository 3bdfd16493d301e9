// TCFFCharStrings: the CharStrings INDEX of a font entry, one Type 2
// charstring per glyph. Reading a glyph's charstring is TType2Interpreter's
// work (Type2Interpreter.h).
#pragma once

#include "sfnt/cff/CFFIndex.h"

namespace vt {

class TCFFCharStrings : public TCFFStreamIndex {
public:
    using TCFFStreamIndex::TCFFStreamIndex;

    // For an entry of a document (its fFontContainer set) one charstring per
    // glyph of the document, in glyph order, drawn at the font's layer
    // instance; otherwise the charstrings held. Then the INDEX.
    void SaveToStream(TByteWriter &aWriter) override;
};

} // namespace vt
