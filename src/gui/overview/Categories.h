// The concrete categories of the overview tree: glyph categories (types,
// mapping, colour, masters, exports, tags, OpenType classes, suffixes,
// anchors), character classes, scripts, symbols, Unicode blocks and the
// troubleshooting section. Membership is read live from the font; the
// parents with a variable number of children make them once and only
// reassign them, so the tree never changes shape.
#pragma once

#include "gui/overview/Category.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/GlyphExportOptions.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QList>
#include <QSet>

namespace vt {

class TAnchorClass;
class TFontMaster;
class TTagEntry;
class TUnicodeBlock;

// The number of children the parents of masters, tags, suffixes and anchor
// classes keep; more are cut.
constexpr int kDynamicSlots = 256;

// A category of a fixed caption and icon.
class TCaptionedCategory : public TExecutableCategory {
public:
    TCaptionedCategory(TAbstractCategory *aParent, TCategoryManager *aManager, const QString &aCaption,
                       TCategoryImageIndex aImage = ciiDefault)
        : TExecutableCategory(aParent, aManager), fCaption(aCaption), fImage(aImage) {}
    // The caption is also the name: FindByName matches on it, and TranslationKey puts it into this
    // category's key and, unless the category is virtual, into the keys of its descendants.
    // Changing a caption therefore changes which translation is looked up.
    QString GetName() const override { return fCaption; }
    TCategoryImageIndex GetImageIndex() const override { return fImage; }

private:
    QString fCaption;
    TCategoryImageIndex fImage;
};

// A glyph category whose rule is a test of one glyph.
class TGlyphRuleCategory : public TCaptionedCategory {
public:
    using TRule = std::function<bool(TGlyphContainer &)>;
    TGlyphRuleCategory(TAbstractCategory *aParent, TCategoryManager *aManager, const QString &aCaption,
                       TRule aRule, TCategoryImageIndex aImage = ciiDefault)
        : TCaptionedCategory(aParent, aManager, aCaption, aImage), fRule(std::move(aRule)) {}
    // Called for one glyph after another until aStop is set. No character rule is overridden here,
    // so the inherited AcceptCharacter ends the character pass at its first call and fCount holds
    // glyphs only.
    bool AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop) override;

private:
    TRule fRule;
};

// Shown only while it has members.
class TCountedGlyphCategory : public TGlyphRuleCategory {
public:
    using TGlyphRuleCategory::TGlyphRuleCategory;
    // Reads the result of the last recount, so the category starts hidden at 0, and a glyph that
    // begins to match brings it into view only after the next recalculation.
    bool GetVisible() const override { return fCount > 0; }
};

class TAllGlyphCategory : public TGlyphRuleCategory {
public:
    TAllGlyphCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

// The outline types "Empty", "Simple", "Composite", "Hybrid", recounted by
// every pass; a glyph without layers is "Empty" only.
class TGlyphOutlineTypeCategory : public TGlyphRuleCategory {
public:
    // The manager repeats these counts on passes that are not full only if
    // cfImplicitCalculateOutline is among the properties; the inherited cfImplicitCalculateFull
    // covers full passes alone.
    TGlyphOutlineTypeCategory(TAbstractCategory *aParent, TCategoryManager *aManager, TGlyphType aType);
    TGlyphType GlyphType() const { return fGlyphType; }

private:
    TGlyphType fGlyphType;
};

class TGlyphReferencedCategory : public TGlyphRuleCategory {
public:
    TGlyphReferencedCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TAutoAttachGlyphsCategory : public TCountedGlyphCategory {
public:
    TAutoAttachGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

// Derives from TGlyphRuleCategory and not from TCountedGlyphCategory, so a count of 0 does not
// hide it.
class TUnmappedGlyphsCategory : public TGlyphRuleCategory {
public:
    TUnmappedGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TMultiMappedGlyphsCategory : public TGlyphRuleCategory {
public:
    TMultiMappedGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TColorGlyphsCategory : public TGlyphRuleCategory {
public:
    TColorGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TColorCOLRGlyphsCategory : public TGlyphRuleCategory {
public:
    TColorCOLRGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TColorSVGGlyphsCategory : public TGlyphRuleCategory {
public:
    TColorSVGGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

// A stand-alone category (no parent, no manager) for choosing composite
// members: every glyph not hidden, narrowed by tag, name part and anchor class.
class TAlmostAllGlyphCategory : public TExecutableCategory {
public:
    struct TAnchorClassInfo {
        TAnchorClass *fClass = nullptr;
        bool fMark = false;
    };
    // Without a parent no tree pass reaches it, and without a manager NeedExecute does nothing.
    // Callers set the public fields and then call Execute, which reads the font live; fCount stays
    // 0 unless Recalculate is called as well.
    TAlmostAllGlyphCategory() : TExecutableCategory(nullptr, nullptr) {}
    QString Filter;
    // -1 for any tag.
    int TagIndex = -1;
    TAnchorClassInfo AnchorClassInfo;
    // Holds addresses and owns nothing. An entry has to go before its glyph is destroyed, or a new
    // glyph at the same address would count as hidden.
    QSet<const TGlyphContainer *> HiddenGlyphs;
    bool AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop) override;
};

// Only groups its children: TVirtualCategory sets cfVirtual without cfExecutable, so there is no
// progress text and its name is left out of the children's translation keys. Recalculation still
// walks through it to them.
class TGlyphTypeVirtualCategory : public TVirtualCategory {
public:
    TGlyphTypeVirtualCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TUnusedGlyphsCategory : public TCountedGlyphCategory {
public:
    TUnusedGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    void DoRecalculate(TFontContainer &aFont) override;

private:
    bool fFirstIsNotdef = false;
};

class TColorGlyphMembersCategory : public TCaptionedCategory {
public:
    TColorGlyphMembersCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    void DoRecalculate(TFontContainer &aFont) override;
    bool AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop) override;

private:
    // Non-owning addresses kept between calls, so an entry is good only while its glyph lives. The
    // inherited DoExecute runs DoRecalculate first only if cfExplicitCalculate is set.
    QSet<const TGlyphContainer *> fMembers;
};

// A parent that lists nothing itself and shows while any child shows.
class TSectionCategory : public TCaptionedCategory {
public:
    TSectionCategory(TAbstractCategory *aParent, TCategoryManager *aManager, const QString &aCaption,
                     TCategoryImageIndex aImage = ciiDefault);
    // Asks the children on each call instead of storing an answer. The manager recalculates a
    // parent before its children, so a value stored during the parent's turn would rest on the
    // children's previous counts.
    bool GetVisible() const override { return AnyVisible(SubCategories()); }
};

class TMasterCategory : public TExecutableCategory {
public:
    TMasterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    // Null marks an unused slot. The category then stays in the tree and is only hidden, so
    // pointers to it remain valid when the font has fewer masters.
    TFontMaster *FontMaster = nullptr;
    QString GetName() const override;
    bool GetVisible() const override { return FontMaster != nullptr; }
    bool AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop) override;
};

class TMastersCategory : public TSectionCategory {
public:
    TMastersCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    // Runs before the children's own recounts, because the manager's pass visits a parent first.
    // Masters assigned here are in place when each TMasterCategory counts; in the opposite order
    // the counts would belong to the previous assignment.
    void DoRecalculate(TFontContainer &aFont) override;
};

class TExportCategory : public TGlyphRuleCategory {
public:
    TExportCategory(TAbstractCategory *aParent, TCategoryManager *aManager, TGlyphExportOption aOption);
    // 1, 2 or 3 for "None", "Desktop" and "Web".
    int ExportTag() const;
    // Only the eoNone category can hide, and it does so at a count of 0; the other options stay
    // listed even when no glyph has them.
    bool GetVisible() const override { return fExportOption != eoNone || fCount > 0; }

private:
    TGlyphExportOption fExportOption;
};

// Unlike the section parents, this one has a glyph rule of its own, so it can count and list
// glyphs itself. Being a dynamic parent only adds a flag; the full-pass flag stays set.
class TAllExportsCategory : public TDynamicParentCategory {
public:
    TAllExportsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    QString GetName() const override { return QStringLiteral("Export"); }
    bool AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop) override;
};

// Adds no behaviour and gives TTagCategoryNone and TTagCategory a common type. TTagCategoryCustom
// derives from TCountedGlyphCategory instead, so a cast to this type does not find it.
class TTagCategoryBase : public TGlyphRuleCategory {
public:
    using TGlyphRuleCategory::TGlyphRuleCategory;
};

class TTagCategoryNone : public TTagCategoryBase {
public:
    TTagCategoryNone(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TTagCategory : public TTagCategoryBase {
public:
    TTagCategory(TAbstractCategory *aParent, TCategoryManager *aManager, int aTagIndex);
    int TagIndex() const { return fTagIndex; }
    // Null for a slot without a tag, which hides the category without removing it. The index comes
    // from the constructor and has no setter, so a slot keeps its position while its entry
    // changes.
    TTagEntry *TagEntry = nullptr;
    QString GetName() const override;
    bool GetVisible() const override { return TagEntry != nullptr; }

private:
    int fTagIndex;
};

class TTagCategoryCustom : public TCountedGlyphCategory {
public:
    TTagCategoryCustom(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TAllTagsCategory : public TGlyphRuleCategory {
public:
    TAllTagsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    void DoRecalculate(TFontContainer &aFont) override;

private:
    // Typed access to the tag children. Destroying this list deletes none of them, since the owner
    // is the tree's list of unique_ptr, and an entry is valid only while its child stays in that
    // list.
    QList<TTagCategory *> fTagCategories;
};

// An OpenType class: chosen, or computed when the glyph's choice is automatic.
class TGlyphTypeCategory : public TGlyphRuleCategory {
public:
    TGlyphTypeCategory(TAbstractCategory *aParent, TCategoryManager *aManager, TGlyphOpenTypeType aType);
    TGlyphOpenTypeType GlyphType() const { return fGlyphType; }
    // Component is the one type that hides at a count of 0; any other type stays listed with 0.
    bool GetVisible() const override { return fGlyphType != gotComponent || fCount > 0; }

private:
    TGlyphOpenTypeType fGlyphType;
};

class TAllGlyphTypesCategory : public TGlyphRuleCategory {
public:
    TAllGlyphTypesCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TSuffixCategory : public TExecutableCategory {
public:
    TSuffixCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    QString Suffix;
    // For the suffix "sc" the name is ".sc". The name follows Suffix, so FindByName finds a slot
    // only under its present suffix. An unassigned slot would be called just ".", but GetVisible
    // hides it.
    QString GetName() const override { return QLatin1Char('.') + Suffix; }
    bool GetVisible() const override { return !Suffix.isEmpty(); }
    bool AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop) override;
};

class TSuffixRootCategory : public TSectionCategory {
public:
    TSuffixRootCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    // Suffixes beyond kDynamicSlots get no category: of 300 distinct suffixes, 44 are left out.
    void DoRecalculate(TFontContainer &aFont) override;
    // The suffixes of glyph names in natural order, without repeats.
    static QStringList CollectSuffixes(const TFontContainer &aFont);
};

// Spelled out where used: the layout model has its own atBase and atMark.
enum class TAnchorTypes { atBase, atMark, atBoth };

class TAnchorTypeCategory : public TExecutableCategory {
public:
    TAnchorTypeCategory(TAbstractCategory *aParent, TCategoryManager *aManager, TAnchorTypes aTypes);
    TAnchorTypes AnchorTypes;
    TAnchorClass *Anchor = nullptr;
    QString GetName() const override;
    bool GetVisible() const override { return fCount > 0; }
    // Listing and counting are both replaced because AcceptGlyph is not overridden here: the
    // inherited loops would stop at the first glyph and first character and find nothing. Both
    // need the same test in collect, or the count would disagree with the rows.
    void DoExecute(TResultSet &aResultSet, TFontContainer &aFont) override;
    void DoRecalculate(TFontContainer &aFont) override;

protected:
    // Lists (when given a set) and counts the glyphs with a used anchor of
    // the class in a role the category takes.
    void collect(TResultSet *aResultSet, TFontContainer &aFont, bool aBase, bool aMark);
};

class TAnchorCategory : public TAnchorTypeCategory {
public:
    TAnchorCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    TAnchorClass *GetAnchor() const { return Anchor; }
    void SetAnchor(TAnchorClass *aAnchor);
    QString GetName() const override;
    // Checks the class as well as the count, so a slot whose class was taken away is hidden even
    // while fCount still holds an old number.
    bool GetVisible() const override { return Anchor && fCount > 0; }
    TAnchorTypeCategory *AnchorTypeCategory2;
    TAnchorTypeCategory *AnchorTypeCategory3;
};

class TAnchorRootCategory : public TSectionCategory {
public:
    TAnchorRootCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    void DoRecalculate(TFontContainer &aFont) override;
};

// A character rule read from the Unicode data.
class TCharacterRuleCategory : public TCaptionedCategory {
public:
    using TRule = std::function<bool(TCharacterContainer &)>;
    TCharacterRuleCategory(TAbstractCategory *aParent, TCategoryManager *aManager, const QString &aCaption,
                           TRule aRule, TCategoryImageIndex aImage = ciiDefault)
        : TCaptionedCategory(aParent, aManager, aCaption, aImage), fRule(std::move(aRule)) {}
    // The character counterpart of the glyph rule. The glyph pass ends after one call of the
    // inherited AcceptGlyph; the character pass then runs in code point order, which is also the
    // order of the rows.
    bool AcceptCharacter(TCharacterContainer *aCharacter, bool &aStop) override;

private:
    TRule fRule;
};

class TAllCharacterCategory : public TCharacterRuleCategory {
public:
    TAllCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

// One of the ten classes of characters by general category.
class TCharacterSubCategory : public TCharacterRuleCategory {
public:
    TCharacterSubCategory(TAbstractCategory *aParent, TCategoryManager *aManager, const QString &aCaption,
                          QList<TGeneralCategory> aCategories, bool aWithoutEntry = false);
    virtual int GetProgressMax() const { return 0; }
    // The base GetDisplayProgress asks for these values only when cfShowProgress is set; otherwise
    // the plain count is shown. GetProgressMax is a virtual hook that gives 0 unless a subclass
    // overrides it.
    void GetProgress(int &aProgress, int &aUndefined, int &aMaximum) const override;
};

// This and the nine classes after it add only a constructor, which must hand the base a caption
// and a list of general categories. Counting, listing and progress all stay in the bases, so a
// change there reaches all ten.
class TUpperCaseCharacterCategory : public TCharacterSubCategory {
public:
    TUpperCaseCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TLowerCaseCharacterCategory : public TCharacterSubCategory {
public:
    TLowerCaseCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TOtherLettersCharacterCategory : public TCharacterSubCategory {
public:
    TOtherLettersCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TNumberCharacterCategory : public TCharacterSubCategory {
public:
    TNumberCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TCurrencyCharacterCategory : public TCharacterSubCategory {
public:
    TCurrencyCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TPunctuationCharacterCategory : public TCharacterSubCategory {
public:
    TPunctuationCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TMarksCharacterCategory : public TCharacterSubCategory {
public:
    TMarksCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TSymbolsCharacterCategory : public TCharacterSubCategory {
public:
    TSymbolsCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TSeparatorCharacterCategory : public TCharacterSubCategory {
public:
    TSeparatorCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

// Code point 32 or above without a letter, number, punctuation, mark, symbol
// or separator class: no Unicode data entry, or Cc, Cf, Cs, Co, Cn.
class TOtherCharacterCategory : public TCharacterSubCategory {
public:
    TOtherCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TScriptCategory : public TGlyphRuleCategory {
public:
    TScriptCategory(TAbstractCategory *aParent, TCategoryManager *aManager, quint32 aScript);
    bool GetVisible() const override { return fValid && fCount > 0; }

private:
    // Has no initial value here, so the constructor must set it. While it is false the script
    // stays hidden whatever its count.
    bool fValid;
};

class TScriptsCategory : public TSectionCategory {
public:
    TScriptsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    // Returns to the stored flag in place of the child test of TSectionCategory, so a change in
    // the children's visibility has no effect here until fVisible is written.
    bool GetVisible() const override { return fVisible; }
    void DoRecalculate(TFontContainer &aFont) override;
};

class TSymbolCategory : public TCharacterRuleCategory {
public:
    TSymbolCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

// A dynamic child drops cfImplicitCalculateFull, so by default the manager's full pass skips it.
// Its count, and with it its visibility, is current only after a parent has recalculated it.
class TInvalidCharactersCategory : public TDynamicChildCategory {
public:
    TInvalidCharactersCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    QString GetName() const override { return QStringLiteral("Undefined Characters"); }
    TCategoryImageIndex GetImageIndex() const override { return ciiWarning; }
    bool GetVisible() const override { return fCount > 0; }
    bool AcceptCharacter(TCharacterContainer *aCharacter, bool &aStop) override;
};

class TUnicodeBlockCategory : public TDynamicChildCategory {
public:
    TUnicodeBlockCategory(TAbstractCategory *aParent, TCategoryManager *aManager, const TUnicodeBlock *aBlock,
                          int aBlockId);
    const TUnicodeBlock *UnicodeBlock;
    int UnicodeBlockId;
    QString GetName() const override;
    TCategoryImageIndex GetImageIndex() const override { return ciiUnicode; }
    // Reports the block's own tally in place of fCount, and GetVisible reads the same field. Code
    // that updated only fCount would change neither the number shown nor the visibility.
    int GetCount() const override { return fBlockAvailable; }
    bool GetVisible() const override { return fBlockAvailable > 0; }
    void GetProgress(int &aProgress, int &aUndefined, int &aMaximum) const override;
    // No accept rule is overridden in this class, so the inherited recount would find nothing; the
    // block needs its own counting and its own listing.
    void DoRecalculate(TFontContainer &aFont) override;
    void DoExecute(TResultSet &aResultSet, TFontContainer &aFont) override;
    bool IsComplete() const;
    // The characters of the block's range that are in the font, in code point order.
    QList<TCharacterContainer *> CharactersInRange(TFontContainer &aFont, qint64 aFirst) const;

private:
    int fBlockAvailable = 0;
    int fBlockUndefined = 0;
};

class TUnicodeCategory : public TDynamicParentCategory {
public:
    TUnicodeCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    QString GetName() const override { return QStringLiteral("Unicode"); }
    TCategoryImageIndex GetImageIndex() const override { return ciiUnicode; }
    // Blocks are dynamic children, which a full pass does not recount by itself, so this override
    // has to recalculate them. Otherwise their counts and visibility would keep the old values.
    void DoRecalculate(TFontContainer &aFont) override;
    void DoExecute(TResultSet &aResultSet, TFontContainer &aFont) override;
};

// A troubleshooting child: recounted by every pass, shown while it has members.
class TTroubleShootingCategory : public TDynamicChildCategory {
public:
    TTroubleShootingCategory(TAbstractCategory *aParent, TCategoryManager *aManager, const QString &aCaption,
                             std::function<bool(TGlyphContainer &)> aGlyphRule,
                             std::function<bool(TCharacterContainer &)> aCharacterRule);
    QString GetName() const override { return fCaption; }
    TCategoryImageIndex GetImageIndex() const override { return ciiWarning; }
    bool GetVisible() const override { return fCount > 0; }
    // Setting aStop ends only the glyph pass; characters are still tested afterwards. Both passes
    // add to one count, so two accepted glyphs and three accepted characters give 5.
    bool AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop) override;
    bool AcceptCharacter(TCharacterContainer *aCharacter, bool &aStop) override;

private:
    QString fCaption;
    // Calling an empty std::function throws, so each rule must be tested before the call wherever
    // a subclass supplies only one of the two.
    std::function<bool(TGlyphContainer &)> fGlyphRule;
    std::function<bool(TCharacterContainer &)> fCharacterRule;
};

// This and the four classes after it differ only in the caption and the two rules their
// constructors must pass on.
class TIncompleteCharsCategory : public TTroubleShootingCategory {
public:
    TIncompleteCharsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TInvalidCharsCategory : public TTroubleShootingCategory {
public:
    TInvalidCharsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TGlyphConflictsCategory : public TTroubleShootingCategory {
public:
    TGlyphConflictsCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TCompatibilityIssueCategory : public TTroubleShootingCategory {
public:
    TCompatibilityIssueCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TValidationIssueCategory : public TTroubleShootingCategory {
public:
    TValidationIssueCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

// Disappears as a whole once no child has a member. Dynamic children lack the full-pass flag and
// this section declares no DoRecalculate, so its children depend on cfImplicitCalculateOutline to
// be recounted.
class TTroubleShootingSection : public TSectionCategory {
public:
    TTroubleShootingSection(TAbstractCategory *aParent, TCategoryManager *aManager);
};

} // namespace vt
