/*
 * Produces the text of the explorer nodes and runs the search that fills the tree. Update on the
 * root resolves the search string to a glyph or a class and hands both down through lookups to
 * subtables, where BuildExplorer fills in the matches. Group nodes are added before their content
 * is known, so pruning has to follow the search. The rule, item and lookup nodes hold bare
 * pointers into the layout model and must not be used after those objects are gone.
 */
#include "layout/LayoutExplorer.h"

#include "layout/ContextRule.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.tags.h"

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
    // One arg call with all four texts fills the places in a single pass, so a class name that
    // itself contains "%2" is not substituted again.
    return QStringLiteral("%1 -> Backtrack: %2 Input: %3 Lookahead: %4")
        .arg(fContextRule->DisplayName(), fContextRule->BackTrack().DescriptionRev(),
             fContextRule->Input().Description(), fContextRule->LookAhead().Description());
}

namespace {

QString DefaultValueText(const TGPOSValueLayers &aLayers)
{
    const auto *layer = aLayers.DefaultMaster();
    // Without a default master layer the text of a default-constructed value stands in, so the
    // node still shows a value.
    return layer ? layer->Value().ToInfoString() : TOTGPOSValue().ToInfoString();
}

QString ClassName(const TGlyphClass *aClass)
{
    return aClass ? aClass->DisplayName() : QString();
}

} // namespace

QString TOTLFExplorerGPOSPair::DisplayName() const
{
    return QStringLiteral("%1 %2 - %3 %4")
        .arg(ClassName(fGPOSPair->ClassFirst()), ClassName(fGPOSPair->ClassSecond()),
             DefaultValueText(fGPOSPair->LayersFirst()), DefaultValueText(fGPOSPair->LayersSecond()));
}

QString TOTLFExplorerGPOSSingle::DisplayName() const
{
    return QStringLiteral("%1 - %2").arg(ClassName(fGPOSSingle->GlyphClass()), DefaultValueText(fGPOSSingle->Layers()));
}

QString TOTLFExplorerGPOSXXX::DisplayName() const
{
    QString result;
    if (fGlyphClassFirst)
        result = QStringLiteral("%1 - ...").arg(fGlyphClassFirst->DisplayName());
    // Replaces the text rather than extending it: with both classes set only the second shows,
    // with neither the text is empty.
    if (fGlyphClassSecond)
        result = QStringLiteral("... - %1").arg(fGlyphClassSecond->DisplayName());
    return result;
}

bool TOTLFExplorerGroup::IsEmpty() const
{
    // Recurses through nested groups. A leaf answers false by the base class default, so one leaf
    // at any depth keeps all the groups above it.
    for (int i = 0; i < ChildCount(); ++i)
        if (!Child(i)->IsEmpty())
            return false;
    return true;
}

void TOTLFExplorerGroup::RemoveUnused()
{
    // Runs backwards because RemoveChild moves the later children down one place. An empty child
    // goes with its whole subtree; the others are pruned in turn.
    for (int i = ChildCount() - 1; i >= 0; --i) {
        if (Child(i)->IsEmpty())
            RemoveChild(i);
        else
            Child(i)->RemoveUnused();
    }
}

void TOTLFExplorerClasses::Find(int aGlyph)
{
    FeatureSet()->GlyphClasses().BuildExplorer(*this, aGlyph);
}

void TOTLFExplorerLookups::Find(int aGlyph, const TGlyphClass *aGlyphClass)
{
    for (const auto &lookup : FeatureSet()->Lookups())
        AddChild<TOTLFExplorerLookup>(FontContainer(), FeatureSet(), lookup.get())->Find(aGlyph, aGlyphClass);
}

QString TOTLFExplorerLookup::DisplayName() const
{
    return fLookup->DisplayName();
}

int TOTLFExplorerLookup::GetIcon() const
{
    return LookupKindIconIndex(fLookup->LookupKind());
}

void TOTLFExplorerLookup::Find(int aGlyph, const TGlyphClass *aGlyphClass)
{
    for (const auto &sub : fLookup->SubTables())
        AddChild<TOTLFExplorerLookupSub>(FontContainer(), FeatureSet(), sub.get())->Find(aGlyph, aGlyphClass);
}

QString TOTLFExplorerLookupSub::DisplayName() const
{
    return fLookupSub->DisplayName();
}

void TOTLFExplorerLookupSub::Find(int aGlyph, const TGlyphClass *aGlyphClass)
{
    fLookupSub->BuildExplorer(*this, aGlyph, aGlyphClass);
}

void TOTLFExplorerRoot::SetSearchString(const QString &aText)
{
    // Trims code units up to 0x20 only, so a no-break space stays. For " A.alt " first ends at 1
    // and last at 6, which keeps five characters; an all-blank text ends with first equal to last
    // and is stored empty.
    qsizetype first = 0;
    qsizetype last = aText.size();
    while (first < last && aText.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && aText.at(last - 1).unicode() <= 0x20)
        --last;
    fSearchString = aText.mid(first, last - first);
}

void TOTLFExplorerRoot::Update()
{
    // Cleared before the check, so an empty search string leaves an empty tree without an
    // information leaf.
    Clear();
    if (fSearchString.isEmpty())
        return;
    const int glyph = FontContainer() ? FontContainer()->GlyphIndexByName(fSearchString) : -1;
    if (glyph >= 0)
        AddChild<TOTLFExplorerClasses>(FontContainer(), FeatureSet())->Find(glyph);
    const TGlyphClass *glyphClass = nullptr;
    // A glyph whose name starts with "@" wins over a class; the class is looked up without the
    // sign, only when no glyph matched.
    if (glyph < 0 && fSearchString.startsWith(QLatin1Char('@')))
        glyphClass = FeatureSet()->GlyphClasses().GetClassByName(fSearchString.mid(1));
    AddChild<TOTLFExplorerLookups>(FontContainer(), FeatureSet())->Find(glyph, glyphClass);
    // Has to come before the count: the lookups group was added unconditionally, so the root would
    // otherwise never look empty.
    RemoveUnused();
    if (ChildCount() > 0)
        return;
    const QString info = glyph >= 0       ? QStringLiteral("Glyph not used")
                         : glyphClass ? QStringLiteral("Glyph class not used")
                                      : QStringLiteral("Search string not found");
    AddChild<TOTLFExplorerInfo>(info);
}

} // namespace vt
