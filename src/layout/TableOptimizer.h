// TTableOptimizer: the sub-structures of GSUB, GPOS and GDEF subtables
// (Coverage and ClassDef tables, ligature sets, anchors, caret values,
// condition sets, alternate feature tables, device tables) are not written
// by the subtables themselves. A subtable hands each one to the optimizer,
// which keeps it as a node and answers a placeholder for the offset field.
// ProcessAll then writes the nodes behind the subtables, shares equal
// structures, optionally packs them so that they overlap (the setting
// FontExportCompressOTLF), and patches every offset field, refusing an
// offset that does not fit its field.
//
// Nodes that are tables with offsets of their own (recursive nodes) are
// compared when they are made, and an equal earlier node is used instead;
// plain nodes are only shared by packing.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <unordered_map>
#include <vector>

namespace vt {

class TAnchorClass;
class TChainedContextFormat2Helper;
class TContextRule;
class TItemVariationStore;
class TMarkBaseSetAnchorPairList;
class TGlyphClass;
class TAnchorClassList;
class TOTClassDef;
class TOpenTypeCoverageTable;
class TOpenTypeFeature;
class TOpenTypeFeatureSet;
class TOpenTypeFeatureVariation;
class TVarAnchorSet;
class TVarFeatureSubstitutions;
class TVarValueRecord;
class TLayoutVariationMemo;
class TPreparedAnchorVariation;

VT_DECLARE_EXCEPTION(TableOptimizerOffsetException, Exception);

// The values a writer puts into an offset field until ProcessAll patches it.
inline constexpr quint16 kOptimizerPlaceholder16 = 0x7337;
inline constexpr quint32 kOptimizerPlaceholder32 = 0x19730810;

class TTableOptimizer;
class TTableOptimizerRecursive;

class TTableOptimizerBase : public TObjectEx {
public:
    TTableOptimizerBase(TOffsetFormat aOffsetFormat, qint64 aPosition, qint64 aSubOffset);

    QByteArray &Stream() { return fStream; }
    const QByteArray &Stream() const { return fStream; }
    TOffsetFormat OffsetFormat() const { return fOffsetFormat; }
    qint64 Position() const { return fPosition; }
    qint64 SubOffset() const { return fSubOffset; }
    qint64 Offset() const { return fOffset; }
    TTableOptimizerBase *Use() const { return fUse; }
    void SetUse(TTableOptimizerBase *aNode);
    bool RegularCandidate() const { return fRegularCandidate; }
    // Equal byte content.
    virtual bool Matches(const TTableOptimizerBase &aEntry) const;
    // The node as a table with children, or nil. Asked of every node when the
    // tables are placed, where a dynamic_cast would compare type names.
    virtual TTableOptimizerRecursive *AsRecursive() { return nullptr; }
    const TTableOptimizerRecursive *AsRecursive() const { return const_cast<TTableOptimizerBase *>(this)->AsRecursive(); }

protected:
    friend class TTableOptimizer;
    friend class TTableOptimizerRecursive;

    QByteArray fStream;
    TOffsetFormat fOffsetFormat;
    qint64 fPosition;
    qint64 fSubOffset;
    qint64 fOffset = 0;
    TTableOptimizerBase *fUse = nullptr;
    bool fRegularCandidate = true;
};

// A node that is a table with offsets to child nodes; child offsets count
// from the start of this table.
class TTableOptimizerRecursive : public TTableOptimizerBase {
public:
    using TTableOptimizerBase::TTableOptimizerBase;

    TTableOptimizerRecursive *AsRecursive() override { return this; }
    bool Complex() const { return fComplex; }
    // Records where the table goes, writes it with placeholders for its
    // children, and takes the node off the candidates.
    void SaveToStream(TByteWriter &aStream);
    virtual bool SameEx(const TTableOptimizerRecursive &aEntry) const = 0;
    // Equal for nodes that are the same (SameEx), so that only nodes with
    // the same key need comparing.
    virtual size_t ShareKey() const;
    // The nodes this one points to (nil entries allowed).
    virtual std::vector<TTableOptimizerBase *> Children() const = 0;

protected:
    virtual void WriteTable(TByteWriter &aStream) = 0;
    // Gives the child its field's position and this table as its base, and
    // writes the placeholder (0 for a missing child).
    void WriteChildOffset(TByteWriter &aStream, TTableOptimizerBase *aChild, TOffsetFormat aFormat);
    static bool SameNode(const TTableOptimizerBase *a, const TTableOptimizerBase *b);
    // A key that SameNode's equal nodes share.
    static size_t NodeKey(const TTableOptimizerBase *aNode);

    bool fComplex = false;
};

// A count and one offset per child: rule sets, ligature sets, condition sets.
class TTableOptimizerRefs : public TTableOptimizerRecursive {
public:
    using TTableOptimizerRecursive::TTableOptimizerRecursive;
    bool SameEx(const TTableOptimizerRecursive &aEntry) const override;
    size_t ShareKey() const override;
    std::vector<TTableOptimizerBase *> Children() const override { return fBaseRefs; }

    std::vector<TTableOptimizerBase *> fBaseRefs;

protected:
    void WriteTable(TByteWriter &aStream) override;
};

class TTableOptimizerRuleSet : public TTableOptimizerRefs {
public:
    using TTableOptimizerRefs::TTableOptimizerRefs;
};

class TTableOptimizerLigatureSet : public TTableOptimizerRefs {
public:
    using TTableOptimizerRefs::TTableOptimizerRefs;
};

class TTableOptimizerConditionSet : public TTableOptimizerRefs {
public:
    using TTableOptimizerRefs::TTableOptimizerRefs;
};

// An anchor whose coordinates vary: format 3 with VariationIndex devices.
class TTableOptimizerAnchorFmt3 : public TTableOptimizerRecursive {
public:
    using TTableOptimizerRecursive::TTableOptimizerRecursive;
    bool SameEx(const TTableOptimizerRecursive &aEntry) const override;
    size_t ShareKey() const override;
    std::vector<TTableOptimizerBase *> Children() const override { return {fVariationX, fVariationY}; }

    qint16 fXCoord = 0;
    qint16 fYCoord = 0;
    TTableOptimizerBase *fVariationX = nullptr;
    TTableOptimizerBase *fVariationY = nullptr;

protected:
    void WriteTable(TByteWriter &aStream) override;
};

// A ligature caret whose position varies: format 3 with a device.
class TTableOptimizerCaretFmt3 : public TTableOptimizerRecursive {
public:
    using TTableOptimizerRecursive::TTableOptimizerRecursive;
    bool SameEx(const TTableOptimizerRecursive &aEntry) const override;
    size_t ShareKey() const override;
    std::vector<TTableOptimizerBase *> Children() const override { return {fVariation}; }

    qint16 fCoord = 0;
    TTableOptimizerBase *fVariation = nullptr;

protected:
    void WriteTable(TByteWriter &aStream) override;
};

// The GDEF LigGlyph of one glyph: a caret per anchor of its caret set.
class TTableOptimizerLigatureGlyph : public TTableOptimizerRecursive {
public:
    TTableOptimizerLigatureGlyph(TOffsetFormat aOffsetFormat, qint64 aPosition, qint64 aSubOffset,
                                 const TVarAnchorSet *aVarAnchorSet);
    bool SameEx(const TTableOptimizerRecursive &aEntry) const override;
    std::vector<TTableOptimizerBase *> Children() const override { return fBaseRefs; }

    std::vector<TTableOptimizerBase *> fBaseRefs;
    const TVarAnchorSet *fVarAnchorSet;

protected:
    void WriteTable(TByteWriter &aStream) override;
};

// One record of a MarkArray: the mark glyph, the anchor class it attaches
// through and that class's position in the subtable (-1: none).
struct TMarkRecord {
    int Glyph = 0;
    const TAnchorClass *AnchorClass = nullptr;
    int AnchorClassId = -1;
    bool operator==(const TMarkRecord &) const = default;
};

// A MarkArray: per mark its class and the offset of its mark anchor.
class TTableOptimizerMarkArrayTable : public TTableOptimizerRecursive {
public:
    TTableOptimizerMarkArrayTable(TOffsetFormat aOffsetFormat, qint64 aPosition, qint64 aSubOffset);
    bool SameEx(const TTableOptimizerRecursive &aEntry) const override;
    size_t ShareKey() const override;
    std::vector<TTableOptimizerBase *> Children() const override { return fBaseRefs; }

    std::vector<TTableOptimizerBase *> fBaseRefs;
    QList<TMarkRecord> fMarkArrayList;

protected:
    void WriteTable(TByteWriter &aStream) override;
};

// A LigatureAttach: per component, per anchor class, the offset of the
// ligature's anchor (nil entries: no anchor).
class TTableOptimizerLigatureAttach : public TTableOptimizerRecursive {
public:
    TTableOptimizerLigatureAttach(TOffsetFormat aOffsetFormat, qint64 aPosition, qint64 aSubOffset,
                                  int aComponentCount);
    bool SameEx(const TTableOptimizerRecursive &aEntry) const override;
    size_t ShareKey() const override;
    std::vector<TTableOptimizerBase *> Children() const override { return fBaseRefs; }

    std::vector<TTableOptimizerBase *> fBaseRefs;
    int fComponentCount;

protected:
    void WriteTable(TByteWriter &aStream) override;
};

// One alternate Feature table of a feature variation.
class TTableOptimizerFeatSubst : public TTableOptimizerBase {
public:
    using TTableOptimizerBase::TTableOptimizerBase;
};

// A FeatureTableSubstitution table.
class TTableOptimizerFeatureSubsts : public TTableOptimizerRecursive {
public:
    TTableOptimizerFeatureSubsts(TOffsetFormat aOffsetFormat, qint64 aPosition, qint64 aSubOffset,
                                 const TVarFeatureSubstitutions *aSubstitutions);
    bool SameEx(const TTableOptimizerRecursive &aEntry) const override;
    std::vector<TTableOptimizerBase *> Children() const override { return fBaseRefs; }

    std::vector<TTableOptimizerBase *> fBaseRefs;
    const TVarFeatureSubstitutions *fSubstitutions;

protected:
    void WriteTable(TByteWriter &aStream) override;
};

// One ligature of a ligature set: the ligature glyph and its components
// from the second on.
struct TOptLigature {
    quint16 LigatureGlyph = 0;
    QList<quint16> Components;
};

class TTableOptimizer : public TObjectEx {
public:
    TTableOptimizer();
    TTableOptimizer(TByteWriter *aStreamDest, qint64 aOffset);
    ~TTableOptimizer() override;

    qint64 Offset() const { return fOffset; }
    void SetOffset(qint64 aOffset) { fOffset = aOffset; }
    // The start of the subtable being written; every new node takes it.
    qint64 SubOffset() const { return fSubOffset; }
    void SetSubOffset(qint64 aSubOffset) { fSubOffset = aSubOffset; }
    bool DummyMode() const { return fDummyMode; }
    void SetDummyMode(bool aValue) { fDummyMode = aValue; }
    // The feature set whose anchors, font and variation store anchors and
    // carets are written from.
    void SetFeatureSet(TOpenTypeFeatureSet *aFeatureSet) { fFeatureSet = aFeatureSet; }
    // Where positioning values and anchors keep their prepared variations;
    // nil: each prepares its own.
    TLayoutVariationMemo *VariationMemo() const { return fVariationMemo; }
    void SetVariationMemo(TLayoutVariationMemo *aMemo) { fVariationMemo = aMemo; }
    // Whether a plain node with the same bytes as one made before it points
    // at that one instead of being written again. Off by default: a layout
    // that fits keeps the bytes it always got; a writer turns it on for a
    // layout that does not fit otherwise.
    bool ShareEqualTables() const { return fShareEqualTables; }
    void SetShareEqualTables(bool aValue) { fShareEqualTables = aValue; }
    int Count() const { return int(fNodes.size()); }
    const TTableOptimizerBase *Node(int aIndex) const { return fNodes.at(size_t(aIndex)).get(); }
    void ClearFull();

    // Each store makes a node for the offset field at aPosition and answers
    // the placeholder the caller writes into that field.
    quint32 OptStoreCoverage(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                             const TOpenTypeCoverageTable &aCoverage);
    quint32 OptStoreClassDefinition(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                    TOTClassDef &aClassDef);
    // 16-bit fields at the stream's position; the placeholder is written too.
    void OptStoreInstantCoverage(TByteWriter &aStream, const TOpenTypeCoverageTable &aCoverage);
    void OptStoreInstantClassDefinition(TByteWriter &aStream, TOTClassDef &aClassDef);
    // A Sequence (multiple substitution) or an AlternateSet: the glyph
    // count, then the glyphs.
    quint32 OptStoreSequence(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                             const QList<quint16> &aGlyphs);
    quint32 OptStoreAlternateSet(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                 const QList<quint16> &aGlyphs);
    quint32 OptStoreLigatureSet(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                const QList<TOptLigature> &aLigatures);
    // Rule sets of chaining context subtables (TableOptimizer.rules.cpp):
    // one rule per child, glyph-based or with the class values of aHelper.
    // A rule with a class that holds no glyph cannot be written and is left
    // out with a warning.
    quint32 OptStoreChainedSequenceRuleSet(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                           const QList<TContextRule *> &aRules);
    quint32 OptStoreFormat2ClassSet(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                    const TChainedContextFormat2Helper &aHelper, const QList<TContextRule *> &aRules);
    void OptStoreInstantFormat2ClassSet(TByteWriter &aStream, const TChainedContextFormat2Helper &aHelper,
                                        const QList<TContextRule *> &aRules);
    quint32 OptStoreVariationIndex(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                   const TVarValueRecord &aValueRecord);
    // 0 and no node when the glyph has no such anchor and aAllowNull.
    quint32 OptStoreAnchorEx(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat, int aGlyph,
                             const TAnchorClass *aAnchorClass, bool aMark, int aComponentIndex, bool aAllowNull);
    // A BaseRecord: aGlyph's base anchor of each class, 0 for none, as
    // 16-bit fields at the stream's position.
    void OptStoreInstantBaseAnchors(TByteWriter &aStream, int aGlyph,
                                    const std::vector<const TAnchorClass *> &aAnchorClasses);
    // One record per glyph of aGlyphClass, in its order, with the anchor
    // class aPairs gives the glyph and that class's index in aRefAnchors.
    quint32 OptStoreMarkArray(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                              const TMarkBaseSetAnchorPairList &aPairs, const TGlyphClass &aGlyphClass,
                              const TAnchorClassList &aRefAnchors);
    quint32 OptStoreLigatureGlyph(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                  const TVarAnchorSet &aVarAnchorSet);
    // The glyph's anchors of aAnchorClasses at components 0 .. aComponentCount - 1.
    quint32 OptStoreLigatureAttach(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                   const TAnchorClassList &aAnchorClasses, int aGlyph, int aComponentCount);
    quint32 OptStoreFeatVarConditionSet(TByteWriter &aStream, qint64 aPosition,
                                        const TOpenTypeFeatureVariation &aVariation);
    quint32 OptStoreFeatVarFeatureSubst(TByteWriter &aStream, qint64 aPosition,
                                        TOpenTypeFeatureVariation &aVariation);

    // Whether a table with offsets of its own was ever made here: then
    // nodes may have been shared and given up, and a range of them no
    // longer stands for what one subtable made.
    bool MadeRecursiveNodes() const { return fMadeRecursive; }
    // Nodes aFirst up to aEnd of aSource, which made no recursive node,
    // added here as fresh copies, unplaced, their positions aShift further
    // on: what serializing the subtable that made them again, aShift further
    // on, makes. False, adding nothing, when one of them is not a plain node.
    bool AddCopies(const TTableOptimizer &aSource, int aFirst, int aEnd, qint64 aShift);

    // Takes over the nodes aMeasured made for subtables written from 0 in
    // its own stream, now at aShift in this optimizer's stream, and shares
    // them as if they had been made here. aMeasured is left empty.
    void Adopt(TTableOptimizer &aMeasured, qint64 aShift);
    // Writes, shares, places and patches.
    void ProcessAll(TByteWriter &aStreamDest);
    // The size ProcessAll would give, measured without writing the real
    // output or checking offsets; the nodes count as placed afterwards.
    qint64 StreamSize();

    // An alternate Feature table: params offset, lookup indexes, params.
    static QByteArray WriteFeatureTable(const TOpenTypeFeature &aFeature);

private:
    void CheckStream(const TByteWriter &aStream) const;
    static quint32 Placeholder(TOffsetFormat aOffsetFormat);
    TTableOptimizerBase *AddPlain(qint64 aPosition, TOffsetFormat aOffsetFormat, QByteArray aBytes);
    template <class T, class... Args>
    T *AddNode(Args &&...aArgs);
    // Shares an equal earlier recursive node, freeing this one's children.
    void ShareRecursive(TTableOptimizerRecursive *aNode);
    void RemoveNode(TTableOptimizerBase *aNode);
    TTableOptimizerBase *StoreGlyphAnchor(int aGlyph, const TAnchorClass *aAnchorClass, bool aMark,
                                          int aComponentIndex, bool aAllowNull, TOffsetFormat aOffsetFormat,
                                          qint64 aPosition);
    TTableOptimizerBase *StoreAnchor(const TVarAnchorSet *aSet, int aComponentIndex, bool aAllowNull,
                                     TOffsetFormat aOffsetFormat, qint64 aPosition);
    quint32 StoreRuleSet(qint64 aPosition, TOffsetFormat aOffsetFormat, const QList<TContextRule *> &aRules,
                         const TChainedContextFormat2Helper *aHelper);
    TTableOptimizerBase *StoreAnchorCaret(const TVarAnchorSet &aSet, int aComponentIndex);
    // The font's variation store, nil for a static font.
    TItemVariationStore *VariationStore() const;
    // The set's prepared variation, nil for a static font: the memo's when
    // there is one, else made into aOwn.
    TPreparedAnchorVariation *PreparedAnchor(const TVarAnchorSet &aSet,
                                             std::unique_ptr<TPreparedAnchorVariation> &aOwn) const;
    void PlacePlain(TByteWriter &aDest);
    void PlaceAppended(TByteWriter &aDest);
    void PlacePacked(TByteWriter &aDest);
    void StoreOffset(TTableOptimizerBase &aNode, TByteWriter &aDest) const;

    qint64 fOffset = 0;
    qint64 fSubOffset = 0;
    TByteWriter *fStreamDest = nullptr;
    std::vector<std::unique_ptr<TTableOptimizerBase>> fNodes;
    std::vector<TTableOptimizerRecursive *> fRecursiveRefs;
    // The recursive nodes that use no other, by ShareKey, each key's in the
    // order of fRecursiveRefs: the nodes ShareRecursive compares with.
    std::unordered_map<size_t, std::vector<TTableOptimizerRecursive *>> fSharable;
    // The recursive nodes in the order ShareRecursive saw them: a node's
    // children before the node.
    std::vector<TTableOptimizerRecursive *> fShareOrder;
    // While Adopt runs, the nodes given up go here instead of being freed.
    std::vector<std::unique_ptr<TTableOptimizerBase>> *fRetired = nullptr;
    bool fDummyMode = false;
    TOpenTypeFeatureSet *fFeatureSet = nullptr;
    TLayoutVariationMemo *fVariationMemo = nullptr;
    bool fMadeRecursive = false;
    bool fShareEqualTables = false;
    // The anchor sets of the base glyph being written, kept between glyphs
    // so that a base array asks for its room once.
    std::vector<TVarAnchorSet *> fBaseAnchorSets;
};

} // namespace vt
