// The binary chaining context subtables: formats 2 and 3 and the
// glyph-based rule of format 1 on reading, the choice of format, the three
// writers, and the split of a subtable whose classes overlap.
#include "layout/ContextLookup.h"

#include "framework/UnitWarningCollector.h"
#include "layout/LayoutFont.h"
#include "layout/OTClassDef.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <map>
#include <unordered_set>

namespace vt {

namespace {

QList<quint16> ReadValues(TByteReader &aStream, int aCount)
{
    // The whole run is asked for up front, aCount values of two bytes each, before the list starts
    // to grow. A count of 0 gives an empty list.
    aStream.Require(aCount, 2, "rule sequence");
    QList<quint16> values;
    for (int i = 0; i < aCount; ++i)
        values << aStream.ReadUInt16();
    return values;
}

// The counts of a chaining rule's three sequences; the input count includes
// the first glyph, which the rule does not store.
std::array<QList<quint16>, 3> ReadSequences(TByteReader &aStream)
{
    std::array<QList<quint16>, 3> result;
    for (int s = 0; s < 3; ++s) {
        // The three runs lie one after another, each behind its own count, so they have to be read
        // in the order backtrack, input, lookahead. A stored input count of 3 means two values
        // follow; the clamp turns a count of 0 into no values instead of -1.
        const int count = aStream.ReadUInt16();
        result[size_t(s)] = ReadValues(aStream, s == 1 ? std::max(0, count - 1) : count);
    }
    return result;
}

// A class of the file's glyphs, shared with an equal class of the set when
// there is one, else added under a new context class name.
TGlyphClass *OfferClass(TOpenTypeFeatureSet &aSet, const QList<int> &aGlyphs)
{
    auto c = std::make_unique<TGlyphClass>(&aSet, gcsFont);
    c->AddGlyphByIDs(aGlyphs);
    TGlyphClass *result = nullptr;
    // ForceByClass takes over the new class and reports through its return value whether it was
    // added. An equal class already in the set comes back in result and keeps its name; a class
    // that was just added still needs one.
    if (aSet.GlyphClasses().ForceByClass(std::move(c), result))
        aSet.GlyphClasses().CreateUniqueContextClassName(*result);
    return result;
}

// The class numbering of one ClassDef table: value 0 is the set's class 0,
// every further value a class of the glyphs the font has.
void ReadNumbering(TOpenTypeFeatureSet &aSet, TByteReader &aStream, qint64 aPosition,
                   TGlyphClassReferenceList &aNumbering)
{
    TOTClassDef classDef;
    aStream.Seek(aPosition);
    classDef.LoadFromStream(aStream);
    const TLayoutFont *font = aSet.Font();
    // Each value gets an entry, even one whose glyphs the font lacks altogether. Skipping it would
    // shift the later classes, because rules find a class by its position: value 2 must stay at
    // index 2, behind class 0 and value 1.
    for (int value = 1; value < classDef.ClassCount(); ++value) {
        QList<int> glyphs;
        for (GlyphID glyph : classDef.GetClass(value))
            if (!font || font->ValidGlyphId(glyph))
                glyphs << glyph;
        aNumbering.Add(OfferClass(aSet, glyphs));
    }
}

// Classes of a class-based subtable that no rule names still keep their
// glyphs out of class 0.
void ExcludeUnnamedClasses(TAbstractContextBaseLookupSub &aSub, const TChainedContextFormat2Helper &aHelper)
{
    const std::array<TGlyphClassReferenceList *, 3> exclusions = aSub.Exclusions();
    // This has to run once the rules are in place, as it compares the numbering with what they
    // use. With the numbering class 0, A, B and rules that name A alone in a sequence, B goes to
    // that sequence's exclusions. The walk starts at 1 because class 0 is not something to exclude
    // from itself.
    for (int s = 0; s < 3; ++s) {
        QSet<const TGlyphClass *> used;
        for (const auto &rule : aSub.Rules())
            for (const auto &c : *rule->Sequences()[size_t(s)])
                used.insert(c.get());
        const TGlyphClassReferenceList &numbering = *aHelper.Lists()[size_t(s)];
        for (int value = 1; value < numbering.Count(); ++value)
            if (!used.contains(numbering[value]))
                exclusions[size_t(s)]->Add(numbering[value]);
    }
}

// The class of the Coverage table at aPosition; nil for an empty one, which
// no glyph can match.
TGlyphClass *ReadCoverageClass(TOpenTypeFeatureSet &aSet, TByteReader &aStream, qint64 aPosition)
{
    TOpenTypeCoverageTable coverage(&aSet);
    // The seek moves the shared stream away from the caller's place, so a caller that still has
    // something to read must save its position and return to it.
    aStream.Seek(aPosition);
    coverage.LoadFromStream(aStream);
    if (coverage.IsEmpty())
        return nullptr;
    return ContextClassOfGlyphs(aSet, QList<int>(coverage.begin(), coverage.end()));
}

} // namespace

TGlyphClass *ContextClassOfGlyphs(TOpenTypeFeatureSet &aSet, const QList<int> &aGlyphs)
{
    // A lone glyph goes to the set's class for that glyph id, so it gets no context class name,
    // and glyph-based and coverage-based rules arrive at it by the same call.
    if (aGlyphs.size() == 1)
        return aSet.GlyphClasses().ForceByGlyphId(aGlyphs[0]);
    return OfferClass(aSet, aGlyphs);
}

TOpenTypeCoverageTable CoverageOfClass(const TGlyphClass &aClass)
{
    // Classes mostly hold their glyphs in order already: sorted only when
    // they do not, and handed over once.
    QVarLengthArray<GlyphID, 256> ids;
    ids.reserve(aClass.Glyphs().size());
    for (int glyph : aClass.Glyphs())
        ids.append(GlyphID(glyph));
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    TOpenTypeCoverageTable coverage;
    // std::unique drops only neighbouring repeats, which is why the order is settled first: 7, 3,
    // 3 becomes 3, 3, 7 and is handed over as 3, 7. The coverage gets its ids already ascending
    // and needs no sort of its own.
    std::for_each(ids.begin(), std::unique(ids.begin(), ids.end()), [&](GlyphID id) { coverage.Add(id); });
    return coverage;
}

// ---- reading ----

bool TAbstractChainedContextLookupSub::ReadRule(TByteReader &aStream, TContextRule &aRule)
{
    const std::array<QList<quint16>, 3> sequences = ReadSequences(aStream);
    const TLayoutFont *font = FeatureSet()->Font();
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    bool valid = true;
    // One glyph the font lacks makes the rule invalid. From then on glyph 0 stands in for the
    // remaining glyphs, so that no classes are made for ids outside the font, and the loop still
    // runs on to the lookup records. The false result tells the caller to drop the rule.
    for (int s = 0; s < 3; ++s)
        for (quint16 glyph : sequences[size_t(s)]) {
            valid = valid && (!font || font->ValidGlyphId(glyph));
            aRule.Sequences()[size_t(s)]->Add(classes.ForceByGlyphId(valid ? glyph : 0));
        }
    ReadLookupRecords(aStream, aRule);
    return valid;
}

bool TAbstractChainedContextLookupSub::ReadClassRule(TByteReader &aStream, TContextRule &aRule,
                                                     const TChainedContextFormat2Helper &aHelper)
{
    // Every declared count is read, so the records that follow stay in
    // place even when a value is out of range.
    const std::array<QList<quint16>, 3> sequences = ReadSequences(aStream);
    ReadLookupRecords(aStream, aRule);
    for (int s = 0; s < 3; ++s) {
        const TGlyphClassReferenceList &numbering = *aHelper.Lists()[size_t(s)];
        for (quint16 value : sequences[size_t(s)]) {
            // Values index the numbering directly, so with three entries 0 to 2 are usable and 3
            // drops the rule. Classes added before that point stay in aRule, which the caller has
            // to discard as a whole.
            if (value >= numbering.Count())
                return false;
            aRule.Sequences()[size_t(s)]->Add(numbering[value]);
        }
    }
    return true;
}

void TAbstractChainedContextLookupSub::ReadFormat2(TByteReader &aStream, qint64 aStart)
{
    aStream.ReadUInt16(); // the coverage repeats what the input classes say
    std::array<quint16, 3> classDefOffsets{};
    for (quint16 &offset : classDefOffsets)
        offset = aStream.ReadUInt16();
    // The count is read while the argument is evaluated, before ReadValues takes the offsets
    // behind it. They are collected here because reading the class definitions and rule sets moves
    // the stream.
    const QList<quint16> setOffsets = ReadValues(aStream, aStream.ReadUInt16());

    TChainedContextFormat2Helper helper;
    TGlyphClass *class0 = FeatureSet()->GlyphClasses().Class0();
    for (int s = 0; s < 3; ++s) {
        TGlyphClassReferenceList &numbering = *helper.Lists()[size_t(s)];
        // Class 0 goes in first so that later positions equal the file's class values. A ClassDef
        // offset of 0 leaves the sequence with class 0 alone, and a rule with any other value
        // there is then dropped by ReadClassRule.
        numbering.Add(class0);
        if (classDefOffsets[size_t(s)] != 0)
            ReadNumbering(*FeatureSet(), aStream, aStart + classDefOffsets[size_t(s)], numbering);
    }
    // Set i holds the rules whose first input class is i. Sets beyond the known input classes have
    // no class to start with and are left out; an offset of 0 marks a class without rules.
    const int sets = std::min<int>(helper.fInput.Count(), setOffsets.size());
    for (int i = 0; i < sets; ++i)
        if (setOffsets[i] != 0)
            ReadClassSet(aStream, aStart + setOffsets[i], helper, i);
    ExcludeUnnamedClasses(*this, helper);
}

void TAbstractChainedContextLookupSub::ReadFormat3(TByteReader &aStream, qint64 aStart)
{
    // Offsets to one Coverage table give one class object.
    std::map<qint64, TGlyphClass *> made;
    auto rule = std::make_unique<TContextRule>(FeatureSet());
    for (int s = 0; s < 3; ++s) {
        const QList<quint16> offsets = ReadValues(aStream, aStream.ReadUInt16());
        const qint64 after = aStream.Position();
        for (quint16 offset : offsets) {
            const qint64 position = aStart + offset;
            // A first lookup creates a null entry, and the reference lets the class be stored
            // straight into the map. If the coverage turns out empty, the rule could never match,
            // so the method leaves without adding it and the unique_ptr frees what was built.
            TGlyphClass *&c = made[position];
            if (!c && !(c = ReadCoverageClass(*FeatureSet(), aStream, position)))
                return;
            rule->Sequences()[size_t(s)]->Add(c);
        }
        // Reading the coverages moved the stream; the next sequence's count, or the lookup records
        // after the last one, follow directly behind this offset array.
        aStream.Seek(after);
    }
    ReadLookupRecords(aStream, *rule);
    Rules().Add(std::move(rule));
}

// ---- writing ----

int TAbstractChainedContextLookupSub::ChooseFormat() const
{
    // Class 0 stands for the glyphs outside the other classes, which a class definition can
    // express but a list of glyph ids or coverages cannot. This test therefore comes before the
    // others.
    if (Rules().UsesClass0())
        return 2;
    bool singleGlyphs = true;
    for (const auto &rule : Rules())
        for (const TGlyphClassReferenceList *sequence : rule->Sequences())
            for (const auto &c : *sequence)
                singleGlyphs = singleGlyphs && c->GlyphCount() == 1;
    const bool one = Rules().Count() == 1;
    // Format 1 stores plain glyph ids, so one class that does not hold exactly one glyph rules it
    // out. A single rule can then give each position its own coverage; several rules share class
    // definitions instead.
    if (!singleGlyphs)
        return one ? 3 : 2;
    if (!one)
        return 1;
    const TContextRule &rule = *Rules().First();
    // For one rule of single glyphs the length decides: one backtrack, one input and one lookahead
    // glyph make 3 and give format 3, while a second lookahead glyph makes 4 and gives format 1.
    return rule.BackTrack().Count() + rule.Input().Count() + rule.LookAhead().Count() < 4 ? 3 : 1;
}

void TAbstractChainedContextLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    switch (ChooseFormat()) {
    case 1: WriteFormat1(aStream, aOptimizer); break;
    case 2: WriteFormat2(aStream, aOptimizer); break;
    default: WriteFormat3(aStream, aOptimizer); break;
    }
}

namespace {

// The first input glyphs of all rules and of the first input exclusion
// class, once each, ascending.
TOpenTypeCoverageTable FirstInputCoverage(const TContextRuleList &aRules, const TGlyphClassReferenceList &aExclusions)
{
    TOpenTypeCoverageTable coverage;
    const auto add = [&coverage](const TGlyphClass &aClass) {
        for (int glyph : aClass.Glyphs())
            coverage.Add(GlyphID(glyph));
    };
    for (const auto &rule : aRules)
        if (!rule->Input().IsEmpty())
            add(*rule->Input()[0]);
    if (!aExclusions.IsEmpty())
        add(*aExclusions[0]);
    // Rules often share a first glyph, and classes may come in any order, so sorting and removing
    // repeats is left until everything has been added.
    coverage.SortUnique();
    return coverage;
}

} // namespace

void TAbstractChainedContextLookupSub::WriteFormat1(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    // Readers pair the nth covered glyph with the nth rule set, so the rules are sorted before the
    // tree is built to match the ascending coverage. The format also relies on PrepareForFontSave
    // having emptied the input exclusions: a glyph from there would be covered without a rule set
    // of its own.
    Rules().SortByClass();
    aStream.WriteUInt16(1);
    const TOpenTypeCoverageTable coverage = FirstInputCoverage(Rules(), InputExcl());
    // The position passed along is that of the offset field itself, since it is taken before the
    // value is written.
    aStream.WriteUInt16(quint16(aOptimizer.OptStoreCoverage(aStream, aStream.Position(), ofuint16, coverage)));
    TClassTree tree;
    Rules().GetClassTree(tree);
    aStream.WriteUInt16(quint16(tree.size()));
    for (const TClassTreeItem &item : tree)
        aStream.WriteUInt16(
            quint16(aOptimizer.OptStoreChainedSequenceRuleSet(aStream, aStream.Position(), ofuint16, item.Rules)));
}

void TAbstractChainedContextLookupSub::WriteFormat2(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    Rules().SortByClass();
    aStream.WriteUInt16(2);
    aOptimizer.OptStoreInstantCoverage(aStream, FirstInputCoverage(Rules(), InputExcl()));
    TClassTree tree;
    Rules().GetClassTree(tree);

    TChainedContextFormat2Helper helper;
    TGlyphClass *class0 = FeatureSet()->GlyphClasses().Class0();
    for (TGlyphClassReferenceList *numbering : helper.Lists())
        numbering->Add(class0);
    // First input classes are numbered ahead of the other input classes to keep the array of rule
    // sets short. Rules with the inputs A C and B give class 0, A, B, C, so the array can end
    // after B. Plain rule order would give A, C, B and a gap at C.
    for (const auto &rule : Rules())
        if (!rule->Input().IsEmpty())
            helper.fInput.AddUnique(rule->Input()[0]);
    for (const auto &rule : Rules())
        for (int s = 0; s < 3; ++s)
            for (const auto &c : *rule->Sequences()[size_t(s)])
                helper.Lists()[size_t(s)]->AddUnique(c.get());
    // Exclusion classes need a value too, or their glyphs would fall into class 0 and match where
    // a rule names it. Coming last, they do not disturb the values of the classes the rules use.
    for (int s = 0; s < 3; ++s)
        for (const auto &c : *Exclusions()[size_t(s)])
            helper.Lists()[size_t(s)]->AddUnique(c.get());

    // The definitions go out in the order backtrack, input, lookahead, the same order in which
    // ReadFormat2 takes their offsets.
    for (const TGlyphClassReferenceList *numbering : helper.Lists()) {
        TOTClassDef classDef;
        for (int value = 1; value < numbering->Count(); ++value) {
            if ((*numbering)[value] == class0)
                RaiseError(QStringLiteral("What now?"));
            classDef.AddFromGlyphClass(*(*numbering)[value]);
        }
        aOptimizer.OptStoreInstantClassDefinition(aStream, classDef);
    }

    // The array ends after the last class that starts a rule. If values 1 and 3 have rules,
    // setCount is 4, and values 0 and 2 get an offset of 0, which the reader skips.
    int setCount = 0;
    for (int value = 0; value < helper.fInput.Count(); ++value)
        if (tree.GetRuleList(*helper.fInput[value]))
            setCount = value + 1;
    aStream.WriteUInt16(quint16(setCount));
    for (int value = 0; value < setCount; ++value) {
        if (const TRuleList *rules = tree.GetRuleList(*helper.fInput[value]))
            aOptimizer.OptStoreInstantFormat2ClassSet(aStream, helper, *rules);
        else
            aStream.WriteUInt16(0);
    }
}

void TAbstractChainedContextLookupSub::WriteFormat3(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    if (Rules().Count() != 1)
        LogWarning(QStringLiteral("Cannot store format 3 with multiple rules!"));
    aStream.WriteUInt16(3);
    if (Rules().IsEmpty()) {
        // Four zeros are the three sequence counts and the count of lookup records, which together
        // form a complete subtable that matches nothing.
        for (int s = 0; s < 4; ++s)
            aStream.WriteUInt16(0);
        return;
    }
    const TContextRule &rule = *Rules().First();
    for (const TGlyphClassReferenceList *sequence : rule.Sequences()) {
        aStream.WriteUInt16(quint16(sequence->Count()));
        for (const auto &c : *sequence)
            aStream.WriteUInt16(
                quint16(aOptimizer.OptStoreCoverage(aStream, aStream.Position(), ofuint16, CoverageOfClass(*c))));
    }
    rule.SubstTables().SaveToFontStream(aStream);
}

// ---- preparing ----

void TAbstractChainedContextLookupSub::PrepareForFontSave()
{
    // Exclusions narrow class 0, so they matter as long as some rule names it. Otherwise they must
    // go, because FirstInputCoverage would still add glyphs from the input exclusions.
    if (Rules().UsesClass0())
        return;
    BackTrackExcl().Clear();
    InputExcl().Clear();
    LookAheadExcl().Clear();
}

namespace {

// The classes seen in one subtable's rules so far, per sequence, with the
// glyphs they hold: a class not seen before overlaps an earlier one when
// it holds one of those glyphs.
class TSequenceClasses {
public:
    // False when the sequence's new classes hold a glyph of an earlier class.
    bool Add(const TGlyphClassReferenceList &aSequence)
    {
        bool overlap = false;
        for (const auto &c : aSequence) {
            // Classes are told apart by address. The same object met again, in this rule or a
            // later one, is no overlap, whereas two separate objects that share a glyph are.
            if (!fClasses.insert(c.get()).second)
                continue;
            // The test runs over the whole class before its glyphs are recorded; in a single loop
            // a glyph listed twice in one class would count as an overlap with itself.
            for (int glyph : c->Glyphs())
                overlap = overlap || fGlyphs.contains(glyph);
            for (int glyph : c->Glyphs())
                fGlyphs.insert(glyph);
        }
        return !overlap;
    }
    void Clear()
    {
        fClasses.clear();
        fGlyphs.clear();
    }

private:
    std::unordered_set<const TGlyphClass *> fClasses;
    std::unordered_set<int> fGlyphs;
};

} // namespace

// A class definition gives a glyph one class per sequence, so rules whose classes share glyphs
// without being the same class cannot sit in one class-based subtable. The rules keep their
// relative order across the parts, which matters because the first match wins.
void TAbstractChainedContextLookupSub::SplitForSave()
{
    if (Rules().Count() < 2 || !Parent())
        return;
    // Where each part starts: a part ends before the first later rule by
    // which its classes overlap (an overlap within the part's first rule
    // ends it after that rule). One walk finds every part, so the rules move
    // once, not once per part.
    std::vector<int> starts{0};
    std::array<TSequenceClasses, 3> seen;
    bool overlap = false;
    for (int i = 0; i < Rules().Count(); ++i) {
        const auto sequences = Rules()[i]->Sequences();
        // Add stands before the || so that it runs for every sequence; the other way round, an
        // overlap already found would skip it and leave seen incomplete.
        for (int s = 0; s < 3; ++s)
            overlap = !seen[size_t(s)].Add(*sequences[size_t(s)]) || overlap;
        // Take the first inputs {a}, {b}, {a, c}: rule 2 shares a with rule 0, so starts becomes
        // 0, 2. A rule that overlaps within itself cannot be divided. If it opens a part it stays
        // there with overlap still set, and the next rule begins a new part.
        if (!overlap || i == starts.back())
            continue;
        starts.push_back(i);
        overlap = false;
        // Rule i now opens a part, so the record starts afresh with its classes alone. An overlap
        // inside the rule itself is carried into the next round.
        for (int s = 0; s < 3; ++s) {
            seen[size_t(s)].Clear();
            overlap = !seen[size_t(s)].Add(*sequences[size_t(s)]) || overlap;
        }
    }
    if (starts.size() == 1)
        return;
    // The end of the last part is added as a closing mark, so that part p always runs from
    // starts[p] up to starts[p + 1].
    starts.push_back(Rules().Count());
    auto rules = Rules().TakeAll();
    for (int i = starts[0]; i < starts[1]; ++i)
        Rules().Add(std::move(rules[size_t(i)]));
    TFeatureSetLookupSubList &subTables = Parent()->SubTables();
    int at = subTables.IndexOf(this);
    // Each part is inserted directly behind the one before it, ahead of any subtables that already
    // followed. The cast requires a parent whose CreateSubTable makes chaining subtables.
    for (size_t part = 1; part + 1 < starts.size(); ++part) {
        auto *next = static_cast<TAbstractChainedContextLookupSub *>(
            subTables.Insert(++at, Parent()->CreateSubTable()));
        for (int i = starts[part]; i < starts[part + 1]; ++i)
            next->Rules().Add(std::move(rules[size_t(i)]));
        // The moved rules keep what class 0 means to them.
        for (int s = 0; s < 3; ++s)
            for (const auto &c : *Exclusions()[size_t(s)])
                next->Exclusions()[size_t(s)]->Add(c.get());
    }
}

// ---- plain context ----

bool TAbstractContextLookupSub::ReadRule(TByteReader &aStream, TContextRule &aRule)
{
    // Here both counts stand in front of the glyphs, unlike in the chaining rule, where the record
    // count follows the sequences. That is why the record count is kept and passed to
    // ReadLookupRecords.
    const int glyphCount = aStream.ReadUInt16();
    const int recordCount = aStream.ReadUInt16();
    const QList<quint16> glyphs = ReadValues(aStream, std::max(0, glyphCount - 1));
    ReadLookupRecords(aStream, aRule, recordCount);
    // Like the chaining kinds: a glyph the font does not have drops the rule.
    const TLayoutFont *font = FeatureSet()->Font();
    for (quint16 glyph : glyphs) {
        if (font && !font->ValidGlyphId(glyph))
            return false;
        aRule.Input().Add(FeatureSet()->GlyphClasses().ForceByGlyphId(glyph));
    }
    return true;
}

bool TAbstractContextLookupSub::ReadClassRule(TByteReader &aStream, TContextRule &aRule,
                                              const TChainedContextFormat2Helper &aHelper)
{
    const int glyphCount = aStream.ReadUInt16();
    const int recordCount = aStream.ReadUInt16();
    const QList<quint16> values = ReadValues(aStream, std::max(0, glyphCount - 1));
    ReadLookupRecords(aStream, aRule, recordCount);
    for (quint16 value : values) {
        if (value >= aHelper.fInput.Count())
            return false;
        aRule.Input().Add(aHelper.fInput[value]);
    }
    return true;
}

void TAbstractContextLookupSub::ReadFormat2(TByteReader &aStream, qint64 aStart)
{
    aStream.ReadUInt16(); // the coverage repeats what the classes say
    const quint16 classDefOffset = aStream.ReadUInt16();
    const QList<quint16> setOffsets = ReadValues(aStream, aStream.ReadUInt16());
    // A chaining subtable may leave out a class definition, but here it is the only one. With an
    // offset of 0 the seek below would land on the subtable's own header and read that as classes.
    if (classDefOffset == 0)
        RaiseError(QStringLiteral("ClassDef table offset is 0 ?"));
    TChainedContextFormat2Helper helper;
    // The backtrack and lookahead numberings stay at class 0 alone, so ExcludeUnnamedClasses finds
    // nothing to add for them.
    for (TGlyphClassReferenceList *numbering : helper.Lists())
        numbering->Add(FeatureSet()->GlyphClasses().Class0());
    ReadNumbering(*FeatureSet(), aStream, aStart + classDefOffset, helper.fInput);
    const int sets = std::min<int>(helper.fInput.Count(), setOffsets.size());
    for (int i = 0; i < sets; ++i)
        if (setOffsets[i] != 0)
            ReadClassSet(aStream, aStart + setOffsets[i], helper, i);
    ExcludeUnnamedClasses(*this, helper);
}

void TAbstractContextLookupSub::ReadFormat3(TByteReader &aStream, qint64 aStart)
{
    const int glyphCount = aStream.ReadUInt16();
    const int recordCount = aStream.ReadUInt16();
    // In this format the first position has a coverage as well, so the full glyphCount is read,
    // without the subtraction that ReadRule makes.
    const QList<quint16> offsets = ReadValues(aStream, glyphCount);
    const qint64 after = aStream.Position();
    auto rule = std::make_unique<TContextRule>(FeatureSet());
    std::map<qint64, TGlyphClass *> made;
    for (quint16 offset : offsets) {
        TGlyphClass *&c = made[aStart + offset];
        if (!c && !(c = ReadCoverageClass(*FeatureSet(), aStream, aStart + offset)))
            return;
        rule->Input().Add(c);
    }
    // The records lie behind the offset array, and reading the coverages has moved the stream away
    // from there.
    aStream.Seek(after);
    ReadLookupRecords(aStream, *rule, recordCount);
    Rules().Add(std::move(rule));
}

void TAbstractContextLookupSub::SaveAsChained(TAbstractChainedContextLookupSub &aChained, TByteWriter &aStream,
                                              TTableOptimizer &aOptimizer)
{
    for (int s = 0; s < 3; ++s)
        for (const auto &c : *Exclusions()[size_t(s)])
            aChained.Exclusions()[size_t(s)]->Add(c.get());
    // Taking the front rule each time keeps the order, which decides which rule matches first.
    while (!Rules().IsEmpty())
        aChained.Rules().Add(Rules().Extract(0));
    // The destructor hands the rules back on every way out, including an exception while writing.
    // Formats 1 and 2 sort the rules in aChained, so they may return in a different order than
    // they left.
    struct TGiveBack {
        TContextRuleList &from, &to;
        ~TGiveBack()
        {
            while (!from.IsEmpty())
                to.Add(from.Extract(0));
        }
    } giveBack{aChained.Rules(), Rules()};
    // The exclusions have to be copied over by now, as this step decides from the moved rules
    // whether aChained keeps them. Clearing them there leaves this subtable's own lists as they
    // are.
    aChained.PrepareForFontSave();
    aChained.SaveToFontStream(aStream, aOptimizer);
}

void TGPOSContextLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    // The temporary borrows this subtable's feature set and parent. It must outlive the call,
    // because the rules are moved back out of it before SaveAsChained returns.
    TGPOSChainedContextLookupSub chained(FeatureSet(), Parent());
    SaveAsChained(chained, aStream, aOptimizer);
}

void TGSUBContextLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    TGSUBChainedContextLookupSub chained(FeatureSet(), Parent());
    SaveAsChained(chained, aStream, aOptimizer);
}

} // namespace vt
