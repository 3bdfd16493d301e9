/*
 * Turns the tree of a shaping trace into a flat list of nodes and serves it to Qt as a tree with
 * one column. Fill adds the nodes recursively and then renumbers them into list order; a model
 * index carries the node's position in that list as its internal id. Nodes point into the trace
 * without owning it, so the trace must stay alive until the next Fill. Parent -1 stands for the
 * top level throughout.
 */
#include "gui/otdesigner/ProofingTraceModel.h"

#include "layout/FeatureSetLookup.h"

#include <QBrush>
#include <QColor>
#include <QPalette>

#include <functional>

namespace vt::otdesigner {

int TraceBreakPointIndex(const TOTLFDebugBase &aNode)
{
    return dynamic_cast<const TOTLFDebugRoot *>(&aNode) ? 0 : aNode.InternalIndex();
}

TBreakPointState TraceBreakPointState(const TOTLFDebugBase &aNode)
{
    // A trace without a root, or a run without a break point (negative index), has no state to
    // show.
    const int breakPoint = aNode.Root() ? aNode.Root()->BreakPointIndex() : -1;
    if (breakPoint < 0)
        return bpsNone;
    // With the break point at 5, node 3 is processed, node 5 is at the break point and node 8 is
    // ignored.
    const int index = TraceBreakPointIndex(aNode);
    if (index < breakPoint)
        return bpsProcessed;
    return index == breakPoint ? bpsAtBreakPoint : bpsIgnored;
}

void TProofingTraceModel::Fill(const TOTLFDebugRoot *aRoot, bool aCompact)
{
    // Indexes handed out earlier hold node positions that the refill makes meaningless, so the
    // change has to be a full model reset.
    beginResetModel();
    fNodes.clear();
    fTopLevel.clear();
    if (aRoot) {
        Add(*aRoot, -1, aCompact);
        PutInListOrder();
    }
    endResetModel();
}

void TProofingTraceModel::PutInListOrder()
{
    QList<TNode> ordered;
    ordered.reserve(fNodes.size());
    // Maps old positions to new ones. Say S (0) has action A (1), its sibling T (2) has B (3), and
    // C (4) joins S late: the walk gives S, A, C, T, B, so moved[4] is 2 and moved[2] is 3.
    QList<int> moved(fNodes.size(), -1);
    const std::function<void(int)> visit = [&](int aNode) {
        moved[aNode] = int(ordered.size());
        ordered.append(fNodes[aNode]);
        for (const int child : fNodes[aNode].Children)
            visit(child);
    };
    for (const int top : fTopLevel)
        visit(top);
    // Links are rewritten only after the whole walk, when the new positions are known. Row needs
    // no change, because the order among siblings stays the same.
    for (TNode &node : ordered) {
        if (node.Parent >= 0)
            node.Parent = moved[node.Parent];
        for (int &child : node.Children)
            child = moved[child];
    }
    for (int &top : fTopLevel)
        top = moved[top];
    fNodes = std::move(ordered);
}

bool TProofingTraceModel::HasOwnNode(const TOTLFDebugBase &aTrace, bool aCompact) const
{
    if (aCompact) {
        if (dynamic_cast<const TOTLFDebugLookupSub *>(&aTrace) || dynamic_cast<const TOTLFDebugContextRule *>(&aTrace))
            return false;
        const auto *info = dynamic_cast<const TOTLFDebugInfo *>(&aTrace);
        return !info || info->MessageType() != dmtInfo;
    }
    if (!dynamic_cast<const TOTLFDebugLookupSub *>(&aTrace))
        return true;
    const auto *lookup = dynamic_cast<const TOTLFDebugLookup *>(aTrace.Parent());
    // The subtable is left out only when its parent is a lookup known to have exactly one
    // subtable; if the lookup cannot be determined, it keeps its row.
    return !lookup || !lookup->Lookup() || lookup->Lookup()->SubTables().Count() != 1;
}

int TProofingTraceModel::SubtableRow(const TOTLFDebugBase &aTrace, int aParent) const
{
    const auto *sub = dynamic_cast<const TOTLFDebugLookupSub *>(&aTrace);
    if (!sub)
        return -1;
    // Only rows under the same parent are searched, and they are matched by the subtable they
    // refer to, not by trace node. The same subtable reached through another lookup row therefore
    // gets a row of its own there.
    for (const int sibling : ChildrenOf(aParent)) {
        const auto *other = dynamic_cast<const TOTLFDebugLookupSub *>(fNodes[sibling].Trace);
        if (other && other->LookupSub() == sub->LookupSub())
            return sibling;
    }
    return -1;
}

bool TProofingTraceModel::ShowsAnything(const TOTLFDebugBase &aTrace, bool aCompact) const
{
    const auto *container = dynamic_cast<const TOTLFDebugActions *>(&aTrace);
    const bool step = dynamic_cast<const TOTLFDebugFeature *>(&aTrace) ||
                      dynamic_cast<const TOTLFDebugLookup *>(&aTrace) ||
                      dynamic_cast<const TOTLFDebugLookupSub *>(&aTrace);
    // A feature, lookup or subtable does not count by itself; it needs a descendant that does.
    // Other nodes count as soon as they have their own row.
    if (HasOwnNode(aTrace, aCompact) && !step)
        return true;
    if (container)
        for (const auto &child : container->Actions())
            if (ShowsAnything(*child, aCompact))
                return true;
    return false;
}

void TProofingTraceModel::Add(const TOTLFDebugBase &aTrace, int aParent, bool aCompact)
{
    // A feature, lookup or subtable whose steps the list does not show (the
    // information lines compact mode hides) would stand there empty.
    if (!ShowsAnything(aTrace, aCompact))
        return;
    // A node without its own row leaves this unchanged, so its children are attached to the row
    // above it.
    int parent = aParent;
    if (HasOwnNode(aTrace, aCompact)) {
        // A lookup tries its subtables at each glyph in turn, so the trace
        // holds a node of a subtable for every glyph it acted on; the list
        // shows one row per subtable with all its actions.
        parent = SubtableRow(aTrace, aParent);
        if (parent < 0) {
            // The sibling count before the append is the new row number: with two siblings
            // present, the node gets row 2. Rows are only ever appended here, so numbers already
            // given stay valid.
            fNodes.append({&aTrace, aParent, int(ChildrenOf(aParent).size()), {}});
            parent = int(fNodes.size()) - 1;
            // Asked again: the append may have moved the parent's list.
            ChildrenOf(aParent).append(parent);
        }
    }
    if (const auto *container = dynamic_cast<const TOTLFDebugActions *>(&aTrace))
        for (const auto &child : container->Actions())
            Add(*child, parent, aCompact);
}

int TProofingTraceModel::Depth(int aNode) const
{
    int depth = 0;
    for (int node = fNodes[aNode].Parent; node >= 0; node = fNodes[node].Parent)
        ++depth;
    return depth;
}

QModelIndex TProofingTraceModel::IndexOfNode(int aNode) const
{
    // The invalid index returned for -1 is also how Qt expects the parent of a top-level row to be
    // reported.
    return aNode < 0 || aNode >= fNodes.size() ? QModelIndex() : createIndex(fNodes[aNode].Row, 0, quintptr(aNode));
}

int TProofingTraceModel::NodeOfTrace(const TOTLFDebugBase *aTrace) const
{
    // When several trace nodes of a subtable share one row, only the first is stored, so the later
    // ones give -1 here.
    for (int node = 0; node < fNodes.size(); ++node)
        if (fNodes[node].Trace == aTrace)
            return node;
    return -1;
}

QModelIndex TProofingTraceModel::index(int aRow, int aColumn, const QModelIndex &aParent) const
{
    // An invalid parent index becomes node -1, which selects the top-level list.
    const QList<int> &children = ChildrenOf(NodeOfIndex(aParent));
    if (aColumn != 0 || aRow < 0 || aRow >= children.size())
        return {};
    return IndexOfNode(children[aRow]);
}

QModelIndex TProofingTraceModel::parent(const QModelIndex &aIndex) const
{
    const int node = NodeOfIndex(aIndex);
    return node < 0 ? QModelIndex() : IndexOfNode(fNodes[node].Parent);
}

int TProofingTraceModel::rowCount(const QModelIndex &aParent) const
{
    // By Qt's convention only the first column has children.
    if (aParent.column() > 0)
        return 0;
    return int(ChildrenOf(NodeOfIndex(aParent)).size());
}

QVariant TProofingTraceModel::data(const QModelIndex &aIndex, int aRole) const
{
    const int node = NodeOfIndex(aIndex);
    if (node < 0)
        return {};
    const TOTLFDebugBase &trace = *fNodes[node].Trace;
    if (aRole == Qt::DisplayRole)
        return trace.DisplayName();
    if (aRole != Qt::BackgroundRole)
        return {};
    switch (TraceBreakPointState(trace)) {
    case bpsProcessed:
    case bpsAtBreakPoint:
        return QBrush(QColor(166, 202, 240));
    case bpsIgnored:
        return QBrush(QPalette().color(QPalette::Base));
    // Without a break point the empty value leaves the background to the view.
    default:
        return {};
    }
}

} // namespace vt::otdesigner
