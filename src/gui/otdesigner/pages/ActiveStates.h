// The six editing states, one per lookup page. Each accepts its subtable
// class in SubTable (nil for any other, so a state whose page is not shown
// does nothing with a foreign subtable) and keeps its own change set. Their
// items and values come with the pages that edit them; binding asks each to
// rebuild what shows the subtable.
#pragma once

#include "gui/otdesigner/pages/ActiveData.h"

namespace vt {

class TGPOSSingleLookupSub;
class TGPOSPairLookupSub;
class TGPOSXXXLookupSub;
class TAbstractContextBaseLookupSub;
class TAbstractGSUBSimpleLookupSub;
class TGSUBRevChainingContextLookupSub;

namespace otdesigner {

enum TSingleDataChange : quint32 {
    sdcRebuildSingleListBox = 1u << 0,
    sdcRebuildSingleCombo = 1u << 1,
    sdcHideSettings = 1u << 2,
    sdcGlyph = 1u << 3,
    sdcValue = 1u << 4,
};

enum TPairDataChange : quint32 {
    pdcRebuildPairListBox = 1u << 0,
    pdcRebuildPairCombos = 1u << 1,
    pdcHideSettings = 1u << 2,
    pdcGlyphLeft = 1u << 3,
    pdcGlyphRight = 1u << 4,
    pdcValueLeft = 1u << 5,
    pdcValueRight = 1u << 6,
};

enum TMarkDataChange : quint32 {
    mdcRebuildMarkListBox = 1u << 0,
    mdcRebuildAnchorCombo = 1u << 1,
    mdcRebuildMarkComboLeft = 1u << 2,
    mdcRebuildMarkComboRight = 1u << 3,
    mdcRebuildComponentIndex = 1u << 4,
    mdcAnchor = 1u << 5,
    mdcGroupLeft = 1u << 6,
    mdcGroupRight = 1u << 7,
    mdcGlyphLeft = 1u << 8,
    mdcGlyphRight = 1u << 9,
    mdcValueLeft = 1u << 10,
    mdcValueRight = 1u << 11,
};

enum TChainedContextDataChange : quint32 {
    ccdcUpdateRefCounters = 1u << 0,
    ccdcRebuildListBoxes = 1u << 1,
};

enum TSubSingleDataChange : quint32 {
    dcRepaintListBox = 1u << 0,
    dcRebuildListBox = 1u << 1,
    dcSelectedItem = 1u << 2,
    dcRebuildPairCombos = 1u << 3,
    dcGlyphInput = 1u << 4,
    dcGlyphOutput = 1u << 5,
};

enum TRevChainedContextDataChange : quint32 {
    rccdcRebuildListBoxes = 1u << 0,
    rccdcUpdateRefCounters = 1u << 1,
};

// Each state's Init asks its page to rebuild everything that shows the bound
// subtable.
template <class TSub, quint32 kRebuildAll>
class TActiveStateOf : public TActiveDataOf<TSub> {
public:
    using TActiveDataOf<TSub>::TActiveDataOf;
    void Init() override
    {
        TActiveDataOf<TSub>::Init();
        this->AddAdditionalChanges(kRebuildAll);
    }
};

// The single adjustment page's state, with its entry and value
// (ActiveGPOSSingleData.h).
class TActiveGPOSSingleData;

// The pair page's state, with its pair and values (ActiveGPOSPairData.h).
class TActiveGPOSPairData;

// The mark attachment page's state, with its classes, glyphs and anchors
// (ActiveGPOSMarkData.h).
class TActiveGPOSMarkData;

// The chained context page's state, with its rule and selections
// (ActiveChainedContextData.h).
class TActiveChainedContextData;

// The simple substitution page's state, with its item and glyphs
// (ActiveGSUBSimpleData.h).
class TActiveGSUBSimpleData;

// The reverse chained context page's state (ActiveGSUBReverseData.h).
class TActiveGSUBReverseData;

} // namespace otdesigner
} // namespace vt
