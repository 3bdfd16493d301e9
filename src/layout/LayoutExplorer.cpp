#include "layout/LayoutExplorer.h"

#include "layout/ContextRule.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"

namespace vt {

TOTLFExplorerBase::~TOTLFExplorerBase() = default;

TOTLFExplorerClass::TOTLFExplorerClass(TOTLFExplorerBase *aParent, TGlyphClass *aClass)
    : TOTLFExplorerBase(aParent), fGlyphClass(aClass)
{
}

TOTLFExplorerClass::~TOTLFExplorerClass() = default;

QString TOTLFExplorerClass::DisplayName() const
{
    return fGlyphClass ? fGlyphClass->DisplayName() : QString();
}

QString TOTLFExplorerGSUBSimple::DisplayName() const
{
    return fGSUBSimple->Input().Description() + QStringLiteral(" -> ") + fGSUBSimple->Output().Description();
}

QString TOTLFExplorerContextRule::DisplayName() const
{
    return QStringLiteral("%1 -> Backtrack: %2 Input: %3 Lookahead: %4")
        .arg(fContextRule->DisplayName(), fContextRule->BackTrack().DescriptionRev(),
             fContextRule->Input().Description(), fContextRule->LookAhead().Description());
}

} // namespace vt
