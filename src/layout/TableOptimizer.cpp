/*
 * Stores the subtables of OpenType layout tables apart from the tables that point to them, so that
 * equal ones can share one place. A caller writes a placeholder where an offset belongs, and a
 * node remembers that field and the position its offset counts from. Recursive nodes write offsets
 * to children and are shared as they are stored; plain nodes are finished bytes. ProcessAll writes
 * the recursive nodes, places the plain ones behind them and only then patches the offsets.
 * StreamSize runs the same steps on a scratch stream, and Adopt takes over the nodes of an
 * optimizer measured that way.
 */
#include "layout/TableOptimizer.h"

#include "layout/FeatureSetLookup.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GlyphAnchors.h"
#include "layout/LayoutFont.h"
#include "layout/LayoutSettings.h"
#include "layout/LayoutVariationMemo.h"
#include "layout/OTClassDef.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/ItemVariationStore.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "model/variations/VariationMetrics.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>
#include <typeinfo>

namespace vt {

namespace {

// aSize: the bytes aWrite writes, when known: most nodes are small tables,
// which then get their room at once instead of growing field by field.
QByteArray Bytes(const std::function<void(TByteWriter &)> &aWrite, qsizetype aSize = 0)
{
    TByteWriter writer;
    if (aSize > 0)
        writer.Reserve(aSize);
    aWrite(writer);
    return writer.TakeData();
}

// Filled in place: a mark-to-base lookup stores one per glyph and class.
QByteArray AnchorFormat1(qint16 aX, qint16 aY)
{
    QByteArray bytes(6, Qt::Uninitialized);
    // Format 1 carries no variation: x 10 and y -2 become the bytes 00 01 00 0A FF FE.
    const quint16 fields[3] = {1, quint16(aX), quint16(aY)};
    qToBigEndian<quint16>(fields, 3, bytes.data());
    return bytes;
}

// Folds aValue into the key aSeed.
size_t Mix(size_t aSeed, size_t aValue)
{
    // The seed is shifted into the sum, so the order of folding matters: the same children in
    // another order generally give another key. A clash costs only a comparison, since SameEx
    // decides.
    return aSeed ^ (aValue + 0x9e3779b97f4a7c15ULL + (aSeed << 6) + (aSeed >> 2));
}

// Takes aNode out of aNodes, searching from the end, where a node whose
// children are freed has them.
void EraseFromBack(std::vector<TTableOptimizerRecursive *> &aNodes, const TTableOptimizerRecursive *aNode)
{
    const auto found = std::find(aNodes.rbegin(), aNodes.rend(), aNode);
    // The base of a reverse iterator lies one past its element, so the base of the next one is the
    // element itself: with c found in a, b, c, found.base() is the end and std::next(found).base()
    // is c. A node that is not listed changes nothing.
    if (found != aNodes.rend())
        aNodes.erase(std::next(found).base());
}

QByteArray VariationIndexTable(const TVarValueRecord &aRecord)
{
    return Bytes([&](TByteWriter &w) {
        w.WriteUInt16(aRecord.deltaSetOuterIndex);
        w.WriteUInt16(aRecord.deltaSetInnerIndex);
        // 0x8000 in the delta format field tells a reader that this is a VariationIndex table and
        // not a device table with adjustments per size.
        w.WriteUInt16(0x8000);
    }, 6);
}

} // namespace

// ---- nodes

TTableOptimizerBase::TTableOptimizerBase(TOffsetFormat aOffsetFormat, qint64 aPosition, qint64 aSubOffset)
    : fOffsetFormat(aOffsetFormat), fPosition(aPosition), fSubOffset(aSubOffset)
{
}

// A node that uses another is not written itself: it only keeps the field it must patch, and
// StoreOffset takes the target from the used node. Clearing fRegularCandidate is what keeps it out
// of the passes of ProcessAll.
void TTableOptimizerBase::SetUse(TTableOptimizerBase *aNode)
{
    fUse = aNode;
    fRegularCandidate = false;
}

// Only the bytes count; position and offset format may differ, because they belong to the field
// that points here.
bool TTableOptimizerBase::Matches(const TTableOptimizerBase &aEntry) const
{
    return fStream == aEntry.fStream;
}

void TTableOptimizerRecursive::SaveToStream(TByteWriter &aStream)
{
    // Set before WriteTable, because WriteChildOffset hands fOffset to the children as the base of
    // their offsets.
    fOffset = aStream.Position();
    WriteTable(aStream);
    fRegularCandidate = false;
}

void TTableOptimizerRecursive::WriteChildOffset(TByteWriter &aStream, TTableOptimizerBase *aChild,
                                                TOffsetFormat aFormat)
{
    // The child's place is not known yet, so the child learns where its field is and from which
    // table start its offset counts, and StoreOffset patches the field later. aFormat must be the
    // child's own offset format, as StoreOffset takes the width of the patch from the child.
    if (aChild) {
        aChild->fPosition = aStream.Position();
        aChild->fSubOffset = fOffset;
    }
    // Without a child the field holds 0, the null offset, and no node patches it.
    if (aFormat == ofuint16)
        aStream.WriteUInt16(aChild ? kOptimizerPlaceholder16 : 0);
    else
        aStream.WriteUInt32(aChild ? kOptimizerPlaceholder32 : 0);
}

// Two nulls are equal, a null never equals a node, and a recursive node never equals a plain one.
// Two recursive nodes are left to SameEx, two plain ones are compared by their bytes.
bool TTableOptimizerRecursive::SameNode(const TTableOptimizerBase *a, const TTableOptimizerBase *b)
{
    if (!a || !b)
        return a == b;
    const auto *ra = a->AsRecursive();
    const auto *rb = b->AsRecursive();
    if (ra || rb)
        return ra && rb && ra->SameEx(*rb);
    return a->Matches(*b);
}

// Picks the bucket of fSharable in which ShareRecursive looks for an equal node. An override may
// fold in only what its SameEx treats as equal, or two equal nodes would get different keys and
// never meet. The type alone is already a valid key, just a coarse one.
size_t TTableOptimizerRecursive::ShareKey() const
{
    return typeid(*this).hash_code();
}

size_t TTableOptimizerRecursive::NodeKey(const TTableOptimizerBase *aNode)
{
    if (!aNode)
        return 0;
    if (const auto *recursive = aNode->AsRecursive())
        return recursive->ShareKey();
    return qHash(aNode->Stream());
}

size_t TTableOptimizerRefs::ShareKey() const
{
    size_t key = Mix(TTableOptimizerRecursive::ShareKey(), fBaseRefs.size());
    for (const TTableOptimizerBase *child : fBaseRefs)
        key = Mix(key, NodeKey(child));
    return key;
}

bool TTableOptimizerRefs::SameEx(const TTableOptimizerRecursive &aEntry) const
{
    // The exact type is asked for, since two kinds with equal children are still different tables;
    // it also makes the static_cast below valid.
    if (typeid(*this) != typeid(aEntry))
        return false;
    const auto &other = static_cast<const TTableOptimizerRefs &>(aEntry);
    if (fBaseRefs.size() != other.fBaseRefs.size())
        return false;
    for (size_t i = 0; i < fBaseRefs.size(); ++i)
        if (!SameNode(fBaseRefs[i], other.fBaseRefs[i]))
            return false;
    return true;
}

void TTableOptimizerRefs::WriteTable(TByteWriter &aStream)
{
    aStream.WriteUInt16(quint16(fBaseRefs.size()));
    // The child decides the width, so the same loop writes two-byte offsets for ofuint16 children
    // and four-byte ones for ofuint32.
    for (TTableOptimizerBase *child : fBaseRefs)
        WriteChildOffset(aStream, child, child->OffsetFormat());
}

bool TTableOptimizerAnchorFmt3::SameEx(const TTableOptimizerRecursive &aEntry) const
{
    // A variable font's anchors are compared with every earlier node, so the
    // kind is checked without a dynamic cast.
    if (typeid(*this) != typeid(aEntry))
        return false;
    const auto *other = static_cast<const TTableOptimizerAnchorFmt3 *>(&aEntry);
    if (fXCoord != other->fXCoord || fYCoord != other->fYCoord)
        return false;
    // A device on either side must be on both: an anchor that does not vary
    // in Y must not take the Y device of one that does.
    auto sameDevice = [](const TTableOptimizerBase *own, const TTableOptimizerBase *theirs) {
        return own && theirs ? own->Matches(*theirs) : own == theirs;
    };
    return sameDevice(fVariationX, other->fVariationX) && sameDevice(fVariationY, other->fVariationY);
}

size_t TTableOptimizerAnchorFmt3::ShareKey() const
{
    // A missing device counts as 0, in line with SameEx, where two missing devices are equal.
    const auto device = [](const TTableOptimizerBase *aDevice) { return aDevice ? qHash(aDevice->Stream()) : 0; };
    size_t key = Mix(TTableOptimizerRecursive::ShareKey(), quint16(fXCoord));
    key = Mix(key, quint16(fYCoord));
    return Mix(Mix(key, device(fVariationX)), device(fVariationY));
}

void TTableOptimizerAnchorFmt3::WriteTable(TByteWriter &aStream)
{
    aStream.WriteUInt16(3);
    aStream.WriteInt16(fXCoord);
    aStream.WriteInt16(fYCoord);
    // Both offsets count from the start of this anchor. A coordinate that does not vary has no
    // device node and gets 0 here.
    WriteChildOffset(aStream, fVariationX, ofuint16);
    WriteChildOffset(aStream, fVariationY, ofuint16);
}

bool TTableOptimizerCaretFmt3::SameEx(const TTableOptimizerRecursive &aEntry) const
{
    const auto *other = dynamic_cast<const TTableOptimizerCaretFmt3 *>(&aEntry);
    return other && fCoord == other->fCoord && SameNode(fVariation, other->fVariation);
}

size_t TTableOptimizerCaretFmt3::ShareKey() const
{
    return Mix(Mix(TTableOptimizerRecursive::ShareKey(), quint16(fCoord)), NodeKey(fVariation));
}

void TTableOptimizerCaretFmt3::WriteTable(TByteWriter &aStream)
{
    aStream.WriteUInt16(3);
    aStream.WriteInt16(fCoord);
    WriteChildOffset(aStream, fVariation, ofuint16);
}

TTableOptimizerLigatureGlyph::TTableOptimizerLigatureGlyph(TOffsetFormat aOffsetFormat, qint64 aPosition,
                                                           qint64 aSubOffset, const TVarAnchorSet *aVarAnchorSet)
    : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset), fVarAnchorSet(aVarAnchorSet)
{
    // Complex nodes are written in the first pass of ProcessAll. Their children may be recursive
    // nodes themselves, and a child has to land behind its parent because an offset cannot be
    // negative.
    fComplex = true;
}

bool TTableOptimizerLigatureGlyph::SameEx(const TTableOptimizerRecursive &aEntry) const
{
    const auto *other = dynamic_cast<const TTableOptimizerLigatureGlyph *>(&aEntry);
    // The anchor layers are compared instead of the child nodes, because the caret nodes are made
    // from them.
    return other && fVarAnchorSet->AnchorsLayers().SameEx(other->fVarAnchorSet->AnchorsLayers());
}

void TTableOptimizerLigatureGlyph::WriteTable(TByteWriter &aStream)
{
    aStream.WriteUInt16(quint16(fBaseRefs.size()));
    for (TTableOptimizerBase *child : fBaseRefs)
        WriteChildOffset(aStream, child, ofuint16);
}

TTableOptimizerMarkArrayTable::TTableOptimizerMarkArrayTable(TOffsetFormat aOffsetFormat, qint64 aPosition,
                                                             qint64 aSubOffset)
    : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset)
{
    fComplex = true;
}

bool TTableOptimizerMarkArrayTable::SameEx(const TTableOptimizerRecursive &aEntry) const
{
    const auto *other = dynamic_cast<const TTableOptimizerMarkArrayTable *>(&aEntry);
    // The records stand for the anchors too: within one feature set the glyph and its anchor class
    // decide which anchor StoreGlyphAnchor finds, so the child nodes need no comparison.
    return other && fMarkArrayList == other->fMarkArrayList;
}

size_t TTableOptimizerMarkArrayTable::ShareKey() const
{
    size_t key = Mix(TTableOptimizerRecursive::ShareKey(), size_t(fMarkArrayList.size()));
    for (const TMarkRecord &record : fMarkArrayList) {
        key = Mix(key, size_t(record.Glyph));
        // The anchor class is keyed by its address, so the key has a meaning only within the
        // running program.
        key = Mix(key, std::hash<const void *>()(record.AnchorClass));
        key = Mix(key, size_t(record.AnchorClassId));
    }
    return key;
}

void TTableOptimizerMarkArrayTable::WriteTable(TByteWriter &aStream)
{
    aStream.WriteUInt16(quint16(fMarkArrayList.size()));
    // fMarkArrayList and fBaseRefs run in parallel, one entry per glyph. A null child keeps its
    // place, so that later anchors stay with their own records.
    for (int i = 0; i < fMarkArrayList.size(); ++i) {
        aStream.WriteUInt16(quint16(fMarkArrayList[i].AnchorClassId));
        WriteChildOffset(aStream, fBaseRefs[size_t(i)], ofuint16);
    }
}

TTableOptimizerLigatureAttach::TTableOptimizerLigatureAttach(TOffsetFormat aOffsetFormat, qint64 aPosition,
                                                             qint64 aSubOffset, int aComponentCount)
    : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset), fComponentCount(aComponentCount)
{
    fComplex = true;
}

bool TTableOptimizerLigatureAttach::SameEx(const TTableOptimizerRecursive &aEntry) const
{
    const auto *other = dynamic_cast<const TTableOptimizerLigatureAttach *>(&aEntry);
    // The component count must be compared as well: 2 components with 3 classes and 3 components
    // with 2 classes both have 6 children but are read differently.
    if (!other || fComponentCount != other->fComponentCount || fBaseRefs.size() != other->fBaseRefs.size())
        return false;
    for (size_t i = 0; i < fBaseRefs.size(); ++i)
        if (!SameNode(fBaseRefs[i], other->fBaseRefs[i]))
            return false;
    return true;
}

size_t TTableOptimizerLigatureAttach::ShareKey() const
{
    size_t key = Mix(Mix(TTableOptimizerRecursive::ShareKey(), size_t(fComponentCount)), fBaseRefs.size());
    for (const TTableOptimizerBase *child : fBaseRefs)
        key = Mix(key, NodeKey(child));
    return key;
}

void TTableOptimizerLigatureAttach::WriteTable(TByteWriter &aStream)
{
    aStream.WriteUInt16(quint16(fComponentCount));
    // The offsets form a grid, a row per component, with no counts inside. With 3 classes, class 2
    // of component 1 is entry 1 * 3 + 2 = 5, counted from 0.
    for (TTableOptimizerBase *child : fBaseRefs)
        WriteChildOffset(aStream, child, ofuint16);
}

TTableOptimizerFeatureSubsts::TTableOptimizerFeatureSubsts(TOffsetFormat aOffsetFormat, qint64 aPosition,
                                                           qint64 aSubOffset,
                                                           const TVarFeatureSubstitutions *aSubstitutions)
    : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset), fSubstitutions(aSubstitutions)
{
    fComplex = true;
}

bool TTableOptimizerFeatureSubsts::SameEx(const TTableOptimizerRecursive &aEntry) const
{
    const auto *other = dynamic_cast<const TTableOptimizerFeatureSubsts *>(&aEntry);
    // Compares the substitutions the node was made from, not the feature tables written for them.
    return other && fSubstitutions->Matches(*other->fSubstitutions);
}

void TTableOptimizerFeatureSubsts::WriteTable(TByteWriter &aStream)
{
    // Major version 1 and minor version 0, then the number of records.
    aStream.WriteUInt16(1);
    aStream.WriteUInt16(0);
    aStream.WriteUInt16(quint16(fBaseRefs.size()));
    // Record i pairs substitution i with child i, so the list must keep the order it had when the
    // children were made. The bound on fBaseRefs keeps the loop within the number of records
    // announced above.
    for (int i = 0; i < fSubstitutions->Count() && size_t(i) < fBaseRefs.size(); ++i) {
        aStream.WriteUInt16(quint16(fSubstitutions->Items(i)->FeatureFrom()->Id234()));
        WriteChildOffset(aStream, fBaseRefs[size_t(i)], ofuint32);
    }
}

// ---- the optimizer

TTableOptimizer::TTableOptimizer() = default;

TTableOptimizer::TTableOptimizer(TByteWriter *aStreamDest, qint64 aOffset) : fOffset(aOffset), fStreamDest(aStreamDest)
{
}

TTableOptimizer::~TTableOptimizer() = default;

void TTableOptimizer::ClearFull()
{
    // These three hold plain pointers into fNodes, so they are emptied together with it; an entry
    // left behind would dangle.
    fSharable.clear();
    fShareOrder.clear();
    fRecursiveRefs.clear();
    fNodes.clear();
    fMadeRecursive = false;
}

void TTableOptimizer::CheckStream(const TByteWriter &aStream) const
{
    // Node positions are places in one stream; a node stored against another would later have its
    // offset patched into unrelated bytes. As long as no destination is set, every stream passes.
    if (fStreamDest && fStreamDest != &aStream)
        RaiseError(QStringLiteral("TTableOptimizer.CheckStream Mismatch!"));
}

quint32 TTableOptimizer::Placeholder(TOffsetFormat aOffsetFormat)
{
    return aOffsetFormat == ofuint16 ? kOptimizerPlaceholder16 : kOptimizerPlaceholder32;
}

template <class T, class... Args>
T *TTableOptimizer::AddNode(Args &&...aArgs)
{
    auto node = std::make_unique<T>(std::forward<Args>(aArgs)...);
    T *result = node.get();
    fNodes.push_back(std::move(node));
    // The returned pointer stays valid while fNodes grows, since the vector moves only the owning
    // pointers. fMadeRecursive is not taken back when the node is removed, so it stays set until
    // ClearFull.
    if constexpr (std::is_base_of_v<TTableOptimizerRecursive, T>) {
        fRecursiveRefs.push_back(result);
        fMadeRecursive = true;
    }
    return result;
}

bool TTableOptimizer::AddCopies(const TTableOptimizer &aSource, int aFirst, int aEnd, qint64 aShift)
{
    // Everything is checked before the first copy, so on false this optimizer is unchanged.
    // Recursive nodes are refused because they point at other nodes, and a copy would still refer
    // to those of aSource.
    if (aSource.fMadeRecursive || aFirst < 0 || aEnd > aSource.Count() || aFirst > aEnd)
        return false;
    for (int i = aFirst; i < aEnd; ++i)
        if (typeid(*aSource.fNodes[size_t(i)]) != typeid(TTableOptimizerBase))
            return false;
    for (int i = aFirst; i < aEnd; ++i) {
        const TTableOptimizerBase &node = *aSource.fNodes[size_t(i)];
        // Field and base move by the same amount: with a shift of 100, a field at 40 whose offset
        // counts from 10 becomes a field at 140 counting from 110.
        TTableOptimizerBase *copy =
            AddNode<TTableOptimizerBase>(node.fOffsetFormat, node.fPosition + aShift, node.fSubOffset + aShift);
        copy->fStream = node.fStream;
    }
    return true;
}

TTableOptimizerBase *TTableOptimizer::AddPlain(qint64 aPosition, TOffsetFormat aOffsetFormat, QByteArray aBytes)
{
    // A node that hangs under a recursive one is made with position 0, because WriteChildOffset
    // sets its real field and base when the parent is written.
    TTableOptimizerBase *node = AddNode<TTableOptimizerBase>(aOffsetFormat, aPosition, fSubOffset);
    node->Stream() = std::move(aBytes);
    return node;
}

void TTableOptimizer::RemoveNode(TTableOptimizerBase *aNode)
{
    if (!aNode)
        return;
    if (auto *recursive = aNode->AsRecursive()) {
        // A node that uses another gave up its children when it took it.
        if (!recursive->fUse) {
            // The key is taken while the children it is made of still exist.
            const auto bucket = fSharable.find(recursive->ShareKey());
            // The node may not be in the bucket, for it becomes a candidate only in
            // ShareRecursive; EraseFromBack then changes nothing.
            if (bucket != fSharable.end())
                EraseFromBack(bucket->second, recursive);
            for (TTableOptimizerBase *child : recursive->Children())
                RemoveNode(child);
        }
        EraseFromBack(fRecursiveRefs, recursive);
        EraseFromBack(fShareOrder, recursive);
    }
    const auto found = std::find_if(fNodes.rbegin(), fNodes.rend(),
                                    [aNode](const std::unique_ptr<TTableOptimizerBase> &n) { return n.get() == aNode; });
    if (found == fNodes.rend())
        return;
    // While Adopt runs, the node is moved to its list instead of being destroyed, because nodes
    // handled later may still point to it through fUse. The slot in fNodes is erased either way.
    if (fRetired)
        fRetired->push_back(std::move(*found));
    fNodes.erase(std::next(found).base());
}

void TTableOptimizer::ShareRecursive(TTableOptimizerRecursive *aNode)
{
    // Nodes of one kind never nest, so the earlier nodes a node can equal
    // have all been through here, in the order of fRecursiveRefs.
    fShareOrder.push_back(aNode);
    // Candidates stand in the order they were shared, so the first equal one found is the oldest.
    std::vector<TTableOptimizerRecursive *> &candidates = fSharable[aNode->ShareKey()];
    for (TTableOptimizerRecursive *earlier : candidates) {
        // A node that uses another has given up its children.
        if (earlier == aNode || earlier->fUse || !aNode->SameEx(*earlier))
            continue;
        aNode->SetUse(earlier);
        // The children of the used node serve both, so this node's own would be written for
        // nothing. The pointers to them stay listed in aNode but may no longer be valid, which is
        // why fUse is checked before the children of a node are read.
        for (TTableOptimizerBase *child : aNode->Children())
            RemoveNode(child);
        return;
    }
    // Only a node without an equal becomes a candidate, so a used node does not itself use
    // another. StoreOffset relies on that, as it follows fUse a single step.
    candidates.push_back(aNode);
}

quint32 TTableOptimizer::OptStoreCoverage(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                          const TOpenTypeCoverageTable &aCoverage)
{
    CheckStream(aStream);
    // The bytes are made right away, so a later change of the coverage does not reach the node.
    AddPlain(aPosition, aOffsetFormat, Bytes([&](TByteWriter &w) { aCoverage.SaveToStream(w); }));
    return Placeholder(aOffsetFormat);
}

quint32 TTableOptimizer::OptStoreClassDefinition(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                                 TOTClassDef &aClassDef)
{
    CheckStream(aStream);
    AddPlain(aPosition, aOffsetFormat, Bytes([&](TByteWriter &w) { aClassDef.SaveToStream(w); }));
    return Placeholder(aOffsetFormat);
}

void TTableOptimizer::OptStoreInstantCoverage(TByteWriter &aStream, const TOpenTypeCoverageTable &aCoverage)
{
    // The position is read before the two bytes are written, so the node remembers the
    // placeholder's own field.
    aStream.WriteUInt16(quint16(OptStoreCoverage(aStream, aStream.Position(), ofuint16, aCoverage)));
}

void TTableOptimizer::OptStoreInstantClassDefinition(TByteWriter &aStream, TOTClassDef &aClassDef)
{
    aStream.WriteUInt16(quint16(OptStoreClassDefinition(aStream, aStream.Position(), ofuint16, aClassDef)));
}

quint32 TTableOptimizer::OptStoreSequence(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                          const QList<quint16> &aGlyphs)
{
    CheckStream(aStream);
    // The size is the count and two bytes per glyph: 3 glyphs take 8 bytes.
    AddPlain(aPosition, aOffsetFormat, Bytes([&](TByteWriter &w) {
        w.WriteUInt16(quint16(aGlyphs.size()));
        for (quint16 g : aGlyphs)
            w.WriteUInt16(g);
    }, 2 + 2 * aGlyphs.size()));
    return Placeholder(aOffsetFormat);
}

quint32 TTableOptimizer::OptStoreAlternateSet(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                              const QList<quint16> &aGlyphs)
{
    // An AlternateSet has the layout of a Sequence.
    return OptStoreSequence(aStream, aPosition, aOffsetFormat, aGlyphs);
}

quint32 TTableOptimizer::OptStoreLigatureSet(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                             const QList<TOptLigature> &aLigatures)
{
    CheckStream(aStream);
    auto *set = AddNode<TTableOptimizerLigatureSet>(aOffsetFormat, aPosition, fSubOffset);
    for (const TOptLigature &ligature : aLigatures) {
        set->fBaseRefs.push_back(AddPlain(0, ofuint16, Bytes([&](TByteWriter &w) {
            w.WriteUInt16(ligature.LigatureGlyph);
            // The first component is given by the coverage and not stored here, but it counts: 2
            // glyphs in Components give a count of 3 and a table of 8 bytes.
            w.WriteUInt16(quint16(ligature.Components.size() + 1));
            for (quint16 g : ligature.Components)
                w.WriteUInt16(g);
        }, 4 + 2 * ligature.Components.size())));
    }
    // Comes after the children are in place, because the key and the comparison are built from
    // them.
    ShareRecursive(set);
    return Placeholder(aOffsetFormat);
}

quint32 TTableOptimizer::OptStoreVariationIndex(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                                const TVarValueRecord &aValueRecord)
{
    CheckStream(aStream);
    AddPlain(aPosition, aOffsetFormat, VariationIndexTable(aValueRecord));
    return Placeholder(aOffsetFormat);
}

TPreparedAnchorVariation *TTableOptimizer::PreparedAnchor(const TVarAnchorSet &aSet,
                                                          std::unique_ptr<TPreparedAnchorVariation> &aOwn) const
{
    if (!VariationStore())
        return nullptr;
    const TVariationAxes &axes = *fFeatureSet->Font()->Axes();
    // The memo owns its result; without a memo aOwn does, so the caller must keep aOwn alive as
    // long as it uses the pointer. Font and axes exist here, since VariationStore has just
    // returned a store.
    if (fVariationMemo)
        return &fVariationMemo->Prepared(axes, aSet.AnchorsLayers());
    aOwn = std::make_unique<TPreparedAnchorVariation>(axes, aSet.AnchorsLayers());
    return aOwn.get();
}

TItemVariationStore *TTableOptimizer::VariationStore() const
{
    const TLayoutFont *font = fFeatureSet ? fFeatureSet->Font() : nullptr;
    const TVariationAxes *axes = font ? font->Axes() : nullptr;
    // Without axes in use there is no store, and anchors and carets are then written in format 1.
    return axes && axes->Used() > 0 ? font->ItemVariationStore() : nullptr;
}

TTableOptimizerBase *TTableOptimizer::StoreGlyphAnchor(int aGlyph, const TAnchorClass *aAnchorClass, bool aMark,
                                                       int aComponentIndex, bool aAllowNull,
                                                       TOffsetFormat aOffsetFormat, qint64 aPosition)
{
    const TVarAnchorSet *set =
        fFeatureSet ? fFeatureSet->Anchors().FindAnchorSet(aGlyph, aAnchorClass, aMark) : nullptr;
    return StoreAnchor(set, aComponentIndex, aAllowNull, aOffsetFormat, aPosition);
}

TTableOptimizerBase *TTableOptimizer::StoreAnchor(const TVarAnchorSet *aSet, int aComponentIndex, bool aAllowNull,
                                                  TOffsetFormat aOffsetFormat, qint64 aPosition)
{
    const TVarAnchorLayerPrimary *layer = aSet ? aSet->AnchorsLayers().DefaultMaster() : nullptr;
    TOTGPOSAnchor *anchor = nullptr;
    // A missing anchor becomes no node at all, or an anchor at 0, 0 for a caller that does not
    // allow null.
    if (!layer || !layer->Anchors().ValidAnchor(aComponentIndex, anchor))
        return aAllowNull ? nullptr : AddPlain(aPosition, aOffsetFormat, AnchorFormat1(0, 0));

    std::unique_ptr<TVarValueRecord> x, y;
    std::unique_ptr<TPreparedAnchorVariation> own;
    if (TPreparedAnchorVariation *prepared = PreparedAnchor(*aSet, own)) {
        x = prepared->StoreCoordinate(*VariationStore(), aComponentIndex, true);
        y = prepared->StoreCoordinate(*VariationStore(), aComponentIndex, false);
    }
    // Format 3 is used only when a coordinate varies: it takes 10 bytes and 6 more for each
    // variation index, against 6 bytes for format 1.
    if (!x && !y)
        return AddPlain(aPosition, aOffsetFormat, AnchorFormat1(anchor->XCoord(), anchor->YCoord()));
    auto *node = AddNode<TTableOptimizerAnchorFmt3>(aOffsetFormat, aPosition, fSubOffset);
    node->fXCoord = anchor->XCoord();
    node->fYCoord = anchor->YCoord();
    if (x)
        node->fVariationX = AddPlain(0, ofuint16, VariationIndexTable(*x));
    if (y)
        node->fVariationY = AddPlain(0, ofuint16, VariationIndexTable(*y));
    // A node that finds an equal is returned all the same, since it carries the position of its
    // own field; only its target becomes the other node's place.
    ShareRecursive(node);
    return node;
}

quint32 TTableOptimizer::OptStoreAnchorEx(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                          int aGlyph, const TAnchorClass *aAnchorClass, bool aMark,
                                          int aComponentIndex, bool aAllowNull)
{
    CheckStream(aStream);
    // 0 is the null offset itself; there is no node that would patch it later.
    if (!StoreGlyphAnchor(aGlyph, aAnchorClass, aMark, aComponentIndex, aAllowNull, aOffsetFormat, aPosition))
        return 0;
    return Placeholder(aOffsetFormat);
}

void TTableOptimizer::OptStoreInstantBaseAnchors(TByteWriter &aStream, int aGlyph,
                                                 const std::vector<const TAnchorClass *> &aAnchorClasses)
{
    CheckStream(aStream);
    // One walk over the glyph's sets finds the set of every class.
    std::vector<TVarAnchorSet *> &sets = fBaseAnchorSets;
    // The list is a member, so its memory is reused from call to call. It stays empty for a glyph
    // without anchor sets, and each class then gets a null offset.
    sets.clear();
    TVarAnchorSetList *glyphSets = nullptr;
    if (fFeatureSet && fFeatureSet->Anchors().FindByGlyph(aGlyph, glyphSets))
        glyphSets->FindAnchorSets(aAnchorClasses, false, sets);
    for (size_t i = 0; i < aAnchorClasses.size(); ++i) {
        // The node is stored before its field is written, so the position is taken first. Each
        // class gets its two bytes, with or without an anchor, because a base record is read by
        // class index.
        const qint64 field = aStream.Position();
        const bool stored = StoreAnchor(i < sets.size() ? sets[i] : nullptr, 0, true, ofuint16, field);
        aStream.WriteUInt16(stored ? kOptimizerPlaceholder16 : 0);
    }
}

quint32 TTableOptimizer::OptStoreMarkArray(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                           const TMarkBaseSetAnchorPairList &aPairs, const TGlyphClass &aGlyphClass,
                                           const TAnchorClassList &aRefAnchors)
{
    CheckStream(aStream);
    auto *node = AddNode<TTableOptimizerMarkArrayTable>(aOffsetFormat, aPosition, fSubOffset);
    // The records follow the order of the glyphs in aGlyphClass. A reader picks a record by the
    // mark's coverage index, so the mark coverage must list the same glyphs in the same order.
    for (int glyph : aGlyphClass.Glyphs()) {
        const TAnchorClass *anchorClass = aPairs.AnchorClassByGlyph(glyph);
        node->fMarkArrayList.append({glyph, anchorClass, anchorClass ? aRefAnchors.IndexOf(anchorClass) : -1});
        node->fBaseRefs.push_back(anchorClass ? StoreGlyphAnchor(glyph, anchorClass, true, 0, true, ofuint16, 0)
                                              : nullptr);
    }
    ShareRecursive(node);
    return Placeholder(aOffsetFormat);
}

TTableOptimizerBase *TTableOptimizer::StoreAnchorCaret(const TVarAnchorSet &aSet, int aComponentIndex)
{
    const TVarAnchorLayerPrimary *layer = aSet.AnchorsLayers().DefaultMaster();
    TOTGPOSAnchor *anchor = nullptr;
    const auto caretFormat1 = [this](qint16 aCoord) {
        return AddPlain(0, ofuint16, Bytes([&](TByteWriter &w) {
            w.WriteUInt16(1);
            w.WriteInt16(aCoord);
        }, 4));
    };
    // Unlike StoreAnchor this does not return null: a caret without a usable anchor is written at
    // 0.
    if (!layer || !layer->Anchors().ValidAnchor(aComponentIndex, anchor))
        return caretFormat1(0);
    std::unique_ptr<TPreparedAnchorVariation> own;
    TPreparedAnchorVariation *prepared = PreparedAnchor(aSet, own);
    // Only x is asked for, as a caret has a single coordinate; an anchor that varies in y alone
    // still gives a format 1 caret.
    const auto x = prepared ? prepared->StoreCoordinate(*VariationStore(), aComponentIndex, true) : nullptr;
    if (!x)
        return caretFormat1(anchor->XCoord());
    auto *node = AddNode<TTableOptimizerCaretFmt3>(ofuint16, 0, fSubOffset);
    node->fCoord = anchor->XCoord();
    node->fVariation = AddPlain(0, ofuint16, VariationIndexTable(*x));
    ShareRecursive(node);
    return node;
}

quint32 TTableOptimizer::OptStoreLigatureGlyph(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                               const TVarAnchorSet &aVarAnchorSet)
{
    CheckStream(aStream);
    // The node keeps the address of aVarAnchorSet to compare ligature glyphs later, so the set
    // must live as long as nodes are still being shared.
    auto *node = AddNode<TTableOptimizerLigatureGlyph>(aOffsetFormat, aPosition, fSubOffset, &aVarAnchorSet);
    const TVarAnchorLayerPrimary *layer = aVarAnchorSet.AnchorsLayers().DefaultMaster();
    const int carets = layer ? layer->Anchors().Count() : 0;
    // A set without a default master gives no carets, and the table is written with a count of 0.
    for (int k = 0; k < carets; ++k)
        node->fBaseRefs.push_back(StoreAnchorCaret(aVarAnchorSet, k));
    ShareRecursive(node);
    return Placeholder(aOffsetFormat);
}

quint32 TTableOptimizer::OptStoreLigatureAttach(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                                const TAnchorClassList &aAnchorClasses, int aGlyph,
                                                int aComponentCount)
{
    CheckStream(aStream);
    auto *node = AddNode<TTableOptimizerLigatureAttach>(aOffsetFormat, aPosition, fSubOffset, aComponentCount);
    // Components are the outer loop because the table is read row by row. A class without an
    // anchor on a component still adds a null child, which holds its column.
    for (int component = 0; component < aComponentCount; ++component)
        for (const auto &anchorClass : aAnchorClasses)
            node->fBaseRefs.push_back(
                StoreGlyphAnchor(aGlyph, anchorClass.get(), false, component, true, ofuint16, 0));
    ShareRecursive(node);
    return Placeholder(aOffsetFormat);
}

quint32 TTableOptimizer::OptStoreFeatVarConditionSet(TByteWriter &aStream, qint64 aPosition,
                                                     const TOpenTypeFeatureVariation &aVariation)
{
    CheckStream(aStream);
    auto *set = AddNode<TTableOptimizerConditionSet>(ofuint32, aPosition, fSubOffset);
    for (const auto &condition : aVariation.Conditions()) {
        // Condition format 1: the axis index, then the lowest and the highest normalized value in
        // 2.14 fixed point, where 0.5 is written as 8192.
        set->fBaseRefs.push_back(AddPlain(0, ofuint32, Bytes([&](TByteWriter &w) {
            w.WriteUInt16(1);
            w.WriteUInt16(quint16(condition->Axis()->LocationIndex()));
            w.WriteF2Dot14(condition->NormalizedMinValue());
            w.WriteF2Dot14(condition->NormalizedMaxValue());
        })));
    }
    ShareRecursive(set);
    return Placeholder(ofuint32);
}

quint32 TTableOptimizer::OptStoreFeatVarFeatureSubst(TByteWriter &aStream, qint64 aPosition,
                                                     TOpenTypeFeatureVariation &aVariation)
{
    CheckStream(aStream);
    // Sorted before the node is made: the children are added in this order, and WriteTable later
    // pairs them with the substitutions by index. The list is changed in place, and the node keeps
    // its address.
    aVariation.Substitutions().SortAndRemoveDupes();
    auto *node = AddNode<TTableOptimizerFeatureSubsts>(ofuint32, aPosition, fSubOffset, &aVariation.Substitutions());
    for (const auto &substitution : aVariation.Substitutions()) {
        TTableOptimizerBase *table = AddNode<TTableOptimizerFeatSubst>(ofuint32, 0, fSubOffset);
        table->Stream() = WriteFeatureTable(*substitution->FeatureTo());
        node->fBaseRefs.push_back(table);
    }
    ShareRecursive(node);
    return Placeholder(ofuint32);
}

QByteArray TTableOptimizer::WriteFeatureTable(const TOpenTypeFeature &aFeature)
{
    const int lookups = aFeature.Lookups().Count();
    return Bytes([&](TByteWriter &w) {
        // The params follow the lookup list, so their offset skips 4 bytes of header and 2 per
        // lookup: with 3 lookups it is 10. Without params it is 0.
        w.WriteUInt16(aFeature.FeatureParams().isEmpty() ? 0 : quint16(4 + 2 * lookups));
        w.WriteUInt16(quint16(lookups));
        // The ids are read now and not when the tables are placed, so they must be final before
        // the feature is stored.
        for (const auto &lookup : aFeature.Lookups())
            w.WriteUInt16(quint16(lookup->Id234()));
        w.WriteBytes(aFeature.FeatureParams());
    });
}

void TTableOptimizer::PlacePlain(TByteWriter &aDest)
{
    // A node equal to an earlier candidate is kept out of the placing and
    // takes the earlier one's place afterwards.
    std::vector<std::pair<TTableOptimizerBase *, const TTableOptimizerBase *>> twins;
    if (fShareEqualTables) {
        QHash<QByteArray, const TTableOptimizerBase *> first;
        for (const auto &node : fNodes) {
            if (!node->fRegularCandidate || node->AsRecursive())
                continue;
            const auto found = first.constFind(node->fStream);
            if (found == first.constEnd()) {
                first.insert(node->fStream, node.get());
                continue;
            }
            twins.emplace_back(node.get(), found.value());
            node->fRegularCandidate = false;
        }
    }
    // Packing also lets tables overlap whose end and beginning agree, at the price of comparing
    // all remaining candidates in every round.
    if (LayoutSettings().FontExportCompressOTLF())
        PlacePacked(aDest);
    else
        PlaceAppended(aDest);
    // Only now does the first node have a place. Each twin still patches its own field, so several
    // fields end up pointing at one table.
    for (const auto &[node, twin] : twins)
        node->fOffset = twin->fOffset;
}

void TTableOptimizer::PlaceAppended(TByteWriter &aDest)
{
    for (const auto &node : fNodes) {
        if (!node->fRegularCandidate || node->AsRecursive())
            continue;
        // The table starts at the current end, so nodes stand in the order they were made and none
        // overlap.
        node->fOffset = aDest.Position();
        aDest.WriteBytes(node->fStream);
        node->fRegularCandidate = false;
    }
}

void TTableOptimizer::PlacePacked(TByteWriter &aDest)
{
    // Greedy packing: each round compares the head of every candidate with the tail of the written
    // bytes, places at once those that lie wholly inside it, and appends the one with the longest
    // overlap. Every round places at least one node, so the loop ends.
    std::vector<TTableOptimizerBase *> candidates;
    for (const auto &node : fNodes)
        if (node->fRegularCandidate && !node->AsRecursive())
            candidates.push_back(node.get());

    // The window is the length of the table appended last, which is where the search for overlaps
    // stops. It starts at 0, so no plain table is laid over the recursive tables written before;
    // the first round just takes the longest candidate.
    qsizetype window = 0;
    while (!candidates.empty()) {
        const QByteArray &dest = aDest.Data();
        const qsizetype size = dest.size();
        TTableOptimizerBase *best = nullptr;
        qsizetype bestOverlap = -1;
        for (TTableOptimizerBase *&node : candidates) {
            const QByteArray &bytes = node->fStream;
            qsizetype overlap = 0;
            bool inside = false;
            // The node's head against the tail of what is written.
            for (qsizetype i = std::min(window, size); i >= 1; --i) {
                // Longer tails are tried first, so the first match is the longest. With written
                // bytes ending in 00 01 00 05 and a node 00 05 00 07, the tails of 4 and 3 bytes
                // fail, the 2 bytes 00 05 match and only 00 07 is left to append.
                const qsizetype n = std::min(i, bytes.size());
                if (std::memcmp(dest.constData() + size - i, bytes.constData(), size_t(n)) != 0)
                    continue;
                if (bytes.size() > i) {
                    overlap = i;
                } else {
                    // The node ends within the tail, so it needs no new bytes: a node 00 01
                    // against the tail 00 01 00 05 is placed 4 bytes before the end.
                    node->fOffset = size - i;
                    node->fRegularCandidate = false;
                    inside = true;
                }
                break;
            }
            if (inside) {
                // The entry is cleared through the reference and swept out after the loop, as
                // erasing it here would disturb the iteration.
                node = nullptr;
                continue;
            }
            // bestOverlap starts at -1, so even a node without any overlap can be taken. At equal
            // overlap the longer node wins, which gives the next round a longer tail to search.
            if (overlap > bestOverlap
                || (overlap == bestOverlap && best && bytes.size() > best->fStream.size())) {
                best = node;
                bestOverlap = overlap;
            }
        }
        std::erase(candidates, nullptr);
        // Without a best, every candidate of this round was found inside the tail; the list is now
        // empty and the loop ends.
        if (!best)
            continue;
        // The node starts inside the written tail and only its remaining bytes are appended: at a
        // size of 200 with an overlap of 6 it is placed at 194.
        best->fOffset = size - bestOverlap;
        aDest.WriteBytes(best->fStream.mid(bestOverlap));
        best->fRegularCandidate = false;
        window = best->fStream.size();
        std::erase(candidates, best);
    }
}

void TTableOptimizer::StoreOffset(TTableOptimizerBase &aNode, TByteWriter &aDest) const
{
    // A node that uses another was never placed itself, so the used node's place is the target.
    const qint64 target = aNode.fUse ? aNode.fUse->fOffset : aNode.fOffset;
    // An fSubOffset of 0 stands for the optimizer's own start, fOffset. A target at 1120 with a
    // base of 1000 gives the offset 120.
    const qint64 base = aNode.fSubOffset != 0 ? aNode.fSubOffset : fOffset;
    const qint64 value = target - base;
    // While measuring, the placeholders stay and no bound is checked, so a size can also be found
    // for tables that are too far apart for their offsets.
    if (fDummyMode)
        return;
    const bool wide = aNode.fOffsetFormat == ofuint32;
    // A negative value means that the target lies before its base, which an unsigned offset cannot
    // express. A two-byte offset reaches 65535 bytes at most.
    if (value < 0 || value > (wide ? qint64(0xFFFFFFFF) : qint64(0xFFFF))) {
        QString text = SafeFormat(wide ? QStringLiteral("%s Offset out of ofuint32 bounds (%d)!")
                                        : QStringLiteral("%s Offset out of ofuint16 bounds (%d)!"),
                                  {aNode.ClassName(), value});
        if (!LayoutSettings().FontExportCompressOTLF())
            text += QStringLiteral(" Do consider enabling Optimize storage of OpenType layout features from the "
                                   "Options dialog, and then try again.");
        throw TableOptimizerOffsetException(text);
    }
    if (wide)
        aDest.PatchUInt32(aNode.fPosition, quint32(value));
    else
        aDest.PatchUInt16(aNode.fPosition, quint16(value));
}

void TTableOptimizer::Adopt(TTableOptimizer &aMeasured, qint64 aShift)
{
    // Measuring placed the nodes (StreamSize); they are unplaced again.
    // Children get their positions when their parent is written.
    for (auto &node : aMeasured.fNodes) {
        // Positions in the measured stream become positions in the destination: with a shift of
        // 500, a field at 12 is patched at 512.
        node->fPosition += aShift;
        node->fSubOffset += aShift;
        node->fOffset = 0;
        // A node that was shared while measuring stays out of the writing; the others have to be
        // placed once more.
        node->fRegularCandidate = !node->fUse;
        fNodes.push_back(std::move(node));
    }
    aMeasured.fNodes.clear();
    aMeasured.fSharable.clear();
    // Written in the order they were made, the nodes are shared in the
    // order the lookup's measuring shared them, a node's children before the
    // node: a child then already uses its equal here when an equal node here
    // takes its parent's place and the child is given up. Nodes given up
    // live until the end, so the lookup's later nodes that use them can
    // follow them to the node they use.
    fRecursiveRefs.insert(fRecursiveRefs.end(), aMeasured.fRecursiveRefs.begin(), aMeasured.fRecursiveRefs.end());
    aMeasured.fRecursiveRefs.clear();
    std::vector<std::unique_ptr<TTableOptimizerBase>> retired;
    // Resets fRetired on every way out, also when sharing throws. It is declared after retired and
    // so destroyed before it, which keeps fRetired from ever pointing at a dead list.
    struct TRetiring {
        std::vector<std::unique_ptr<TTableOptimizerBase>> *&fTarget;
        ~TRetiring() { fTarget = nullptr; }
    } retiring{fRetired};
    fRetired = &retired;
    // A node shared within the lookup follows what its equal earlier node
    // shares here; any other looks among this optimizer's nodes, which are
    // the nodes an equal one of the lookup's own would have found first.
    const std::vector<TTableOptimizerRecursive *> order = std::move(aMeasured.fShareOrder);
    aMeasured.fShareOrder.clear();
    for (TTableOptimizerRecursive *node : order) {
        if (!node->fUse) {
            ShareRecursive(node);
            continue;
        }
        fShareOrder.push_back(node);
        // The used node may itself have been given an equal one here by now. Going one step
        // further restores the single step StoreOffset takes: if c uses b and b now uses a, c is
        // made to use a.
        if (TTableOptimizerBase *further = node->fUse->fUse)
            node->SetUse(further);
    }
}

void TTableOptimizer::ProcessAll(TByteWriter &aStreamDest)
{
    fStreamDest = &aStreamDest;
    if (fNodes.empty())
        return;
    // Parents go ahead of the recursive nodes they point to, so that those offsets come out
    // positive. Writing a parent also gives each child the field and base it is patched with.
    for (TTableOptimizerRecursive *node : fRecursiveRefs)
        if (node->fRegularCandidate && node->Complex())
            node->SaveToStream(aStreamDest);
    // Takes what the first pass left: SaveToStream clears fRegularCandidate, so no node is written
    // twice.
    for (TTableOptimizerRecursive *node : fRecursiveRefs)
        if (node->fRegularCandidate)
            node->SaveToStream(aStreamDest);
    PlacePlain(aStreamDest);
    // Patching comes last, since an offset needs the final place of its target, and the plain
    // tables have one only after PlacePlain. Nodes that use another are patched here too.
    for (const auto &node : fNodes)
        StoreOffset(*node, aStreamDest);
}

qint64 TTableOptimizer::StreamSize()
{
    TByteWriter scratch;
    // The nodes are really placed, though in scratch, and lose fRegularCandidate, so another
    // ProcessAll on this optimizer would not write them again. Adopt makes them candidates once
    // more for the real stream.
    fDummyMode = true;
    // Turns fDummyMode off again even when ProcessAll throws; otherwise later offsets would stay
    // placeholders.
    struct TReset {
        bool &flag;
        ~TReset() { flag = false; }
    } reset{fDummyMode};
    ProcessAll(scratch);
    return scratch.Position();
}

// The rule-set stores (TableOptimizer.rules.cpp) make their nodes here.
template TTableOptimizerRuleSet *TTableOptimizer::AddNode<TTableOptimizerRuleSet>(TOffsetFormat &, qint64 &,
                                                                                  qint64 &);

} // namespace vt
