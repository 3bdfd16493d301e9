/*
 * Turns a tree node into pointers to the items it stands for, testing the type of each node on the
 * way up through Parent(). A null start node gives a location with all pointers null.
 */
#include "gui/otdesigner/DesignerLocation.h"

#include "layout/LayoutExplorer.h"
#include "layout/shaping/ShapingTrace.h"

namespace vt::otdesigner {

TDesignerLocation LocationFromTraceNode(const TOTLFDebugBase *aNode)
{
    TDesignerLocation location;
    for (const TOTLFDebugBase *node = aNode; node; node = node->Parent()) {
        if (const auto *variation = dynamic_cast<const TOTLFDebugVariation *>(node)) {
            // Assigned without a test, so a node further up overwrites one found earlier.
            location.Variation = variation->Variation();
        } else if (const auto *data = dynamic_cast<const TOTLFDebugData *>(node)) {
            location.Script = data->Script();
            location.Language = data->Language();
        } else if (const auto *feature = dynamic_cast<const TOTLFDebugFeature *>(node)) {
            location.Feature = feature->TargetFeature() ? feature->TargetFeature() : feature->SourceFeature();
        } else if (const auto *lookup = dynamic_cast<const TOTLFDebugLookup *>(node)) {
            // Suppose a rule in lookup A calls lookup B and the walk starts at B. B is stored
            // first, A's subtable is then skipped because a lookup is known, and A does not
            // replace B.
            if (!location.Lookup)
                location.Lookup = lookup->Lookup();
        } else if (const auto *sub = dynamic_cast<const TOTLFDebugLookupSub *>(node)) {
            if (!location.Lookup)
                location.LookupSub = sub->LookupSub();
        }
    }
    return location;
}

TDesignerLocation LocationFromExplorerNode(const TOTLFExplorerBase *aNode)
{
    TDesignerLocation location;
    for (const TOTLFExplorerBase *node = aNode; node; node = node->Parent()) {
        // No test for an earlier find here, unlike the trace walk: the outermost lookup and
        // subtable win.
        if (const auto *lookup = dynamic_cast<const TOTLFExplorerLookup *>(node))
            location.Lookup = lookup->Lookup();
        else if (const auto *sub = dynamic_cast<const TOTLFExplorerLookupSub *>(node))
            location.LookupSub = sub->LookupSub();
    }
    return location;
}

} // namespace vt::otdesigner
