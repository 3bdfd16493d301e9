#include "layout/LayoutExplorer.h"

#include "layout/GlyphClass.h"

namespace vt {

TOTLFExplorerBase::~TOTLFExplorerBase() = default;

TOTLFExplorerClass::TOTLFExplorerClass(TOTLFExplorerBase *aParent, TGlyphClass *aClass)
    : TOTLFExplorerBase(aParent), fGlyphClass(aClass)
{
}

TOTLFExplorerClass::~TOTLFExplorerClass() = default;

} // namespace vt
