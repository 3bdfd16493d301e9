// The nodes of the layout explorer tree: what the designer shows of a
// feature set around one glyph or glyph class (the classes holding the
// glyph, the lookups and subtables with the rules that use it). Each node
// owns its children. The root searches, drops the groups left empty and,
// when nothing is left, says why in one information leaf.
#pragma once

#include "framework/utils.refcounted.h"

#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TContextRule;
class TGlyphClass;
class TGPOSPair;
class TGPOSSingle;
class TGSUBSimpleItem;
class TLayoutFont;
class TOpenTypeFeatureSet;

class TOTLFExplorerBase {
public:
    explicit TOTLFExplorerBase(TOTLFExplorerBase *aParent) : fParent(aParent) {}
    TOTLFExplorerBase(const TOTLFExplorerBase &) = delete;
    TOTLFExplorerBase &operator=(const TOTLFExplorerBase &) = delete;
    virtual ~TOTLFExplorerBase();

    TOTLFExplorerBase *Parent() const { return fParent; }
    // The text the designer shows for the node.
    virtual QString DisplayName() const { return {}; }
    virtual bool IsEmpty() const { return false; }
    virtual void RemoveUnused() {}
    // The image index the designer shows, -1 for none.
    virtual int GetIcon() const { return -1; }
    int ChildCount() const { return int(fChildren.size()); }
    TOTLFExplorerBase *Child(int aIndex) const { return fChildren.at(size_t(aIndex)).get(); }
    void RemoveChild(int aIndex) { fChildren.erase(fChildren.begin() + aIndex); }
    void ClearChildren() { fChildren.clear(); }
    // A new node of kind N under this one, appended to its children.
    template <class N, class... A>
    N *AddChild(A &&...aArgs)
    {
        auto node = std::make_unique<N>(this, std::forward<A>(aArgs)...);
        N *result = node.get();
        fChildren.push_back(std::move(node));
        return result;
    }

private:
    TOTLFExplorerBase *fParent;
    std::vector<std::unique_ptr<TOTLFExplorerBase>> fChildren;
};

// A glyph class node; the class stays valid as long as the node shows it.
class TOTLFExplorerClass : public TOTLFExplorerBase {
public:
    TOTLFExplorerClass(TOTLFExplorerBase *aParent, TGlyphClass *aClass);
    ~TOTLFExplorerClass() override;
    TGlyphClass *GlyphClass() const { return fGlyphClass.get(); }
    QString DisplayName() const override;

private:
    TRefPtr<TGlyphClass> fGlyphClass;
};

// A leaf for one item or rule that involves the searched glyph or class.
class TOTLFExplorerAction : public TOTLFExplorerBase {
public:
    using TOTLFExplorerBase::TOTLFExplorerBase;
};

// A substitution item: "input -> output" as class names.
class TOTLFExplorerGSUBSimple : public TOTLFExplorerAction {
public:
    TOTLFExplorerGSUBSimple(TOTLFExplorerBase *aParent, const TGSUBSimpleItem *aItem)
        : TOTLFExplorerAction(aParent), fGSUBSimple(aItem)
    {
    }
    const TGSUBSimpleItem *GSUBSimple() const { return fGSUBSimple; }
    QString DisplayName() const override;

private:
    const TGSUBSimpleItem *fGSUBSimple;
};

// A context rule: its name, then the backtrack (nearest glyph last), input
// and lookahead classes.
class TOTLFExplorerContextRule : public TOTLFExplorerAction {
public:
    TOTLFExplorerContextRule(TOTLFExplorerBase *aParent, const TContextRule *aRule)
        : TOTLFExplorerAction(aParent), fContextRule(aRule)
    {
    }
    const TContextRule *ContextRule() const { return fContextRule; }
    QString DisplayName() const override;

private:
    const TContextRule *fContextRule;
};

// "Info: " and why the search found nothing.
class TOTLFExplorerInfo : public TOTLFExplorerBase {
public:
    TOTLFExplorerInfo(TOTLFExplorerBase *aParent, const QString &aInfo) : TOTLFExplorerBase(aParent), fInfo(aInfo) {}
    QString DisplayName() const override { return QStringLiteral("Info: ") + fInfo; }

private:
    QString fInfo;
};

// A kerning pair: both classes, then both values of the default master.
class TOTLFExplorerGPOSPair : public TOTLFExplorerAction {
public:
    TOTLFExplorerGPOSPair(TOTLFExplorerBase *aParent, const TGPOSPair *aPair)
        : TOTLFExplorerAction(aParent), fGPOSPair(aPair)
    {
    }
    const TGPOSPair *GPOSPair() const { return fGPOSPair; }
    QString DisplayName() const override;

private:
    const TGPOSPair *fGPOSPair;
};

// A single adjustment: its class and the default master's value.
class TOTLFExplorerGPOSSingle : public TOTLFExplorerAction {
public:
    TOTLFExplorerGPOSSingle(TOTLFExplorerBase *aParent, const TGPOSSingle *aSingle)
        : TOTLFExplorerAction(aParent), fGPOSSingle(aSingle)
    {
    }
    const TGPOSSingle *GPOSSingle() const { return fGPOSSingle; }
    QString DisplayName() const override;

private:
    const TGPOSSingle *fGPOSSingle;
};

// An attachment of a cursive or mark subtable: a base class ("name - ...")
// or a mark class ("... - name") that holds the glyph or is the class.
class TOTLFExplorerGPOSXXX : public TOTLFExplorerAction {
public:
    using TOTLFExplorerAction::TOTLFExplorerAction;
    const TGlyphClass *GlyphClassFirst() const { return fGlyphClassFirst; }
    int GlyphFirst() const { return fGlyphFirst; }
    const TGlyphClass *GlyphClassSecond() const { return fGlyphClassSecond; }
    int GlyphSecond() const { return fGlyphSecond; }
    void SetFirst(const TGlyphClass *aClass, int aGlyph)
    {
        fGlyphClassFirst = aClass;
        fGlyphFirst = aGlyph;
    }
    void SetSecond(const TGlyphClass *aClass, int aGlyph)
    {
        fGlyphClassSecond = aClass;
        fGlyphSecond = aGlyph;
    }
    QString DisplayName() const override;

private:
    const TGlyphClass *fGlyphClassFirst = nullptr;
    int fGlyphFirst = -1;
    const TGlyphClass *fGlyphClassSecond = nullptr;
    int fGlyphSecond = -1;
};

// A node whose children are its items: empty when every item is (or when
// it has none); pruning drops the empty items, last to first.
class TOTLFExplorerGroup : public TOTLFExplorerBase {
public:
    TOTLFExplorerGroup(TOTLFExplorerBase *aParent, TLayoutFont *aFontContainer, TOpenTypeFeatureSet *aFeatureSet)
        : TOTLFExplorerBase(aParent), fFontContainer(aFontContainer), fFeatureSet(aFeatureSet)
    {
    }
    TLayoutFont *FontContainer() const { return fFontContainer; }
    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    bool IsEmpty() const override;
    void RemoveUnused() override;
    void Clear() { ClearChildren(); }

private:
    TLayoutFont *fFontContainer;
    TOpenTypeFeatureSet *fFeatureSet;
};

class TOTLFExplorerClasses : public TOTLFExplorerGroup {
public:
    using TOTLFExplorerGroup::TOTLFExplorerGroup;
    QString DisplayName() const override { return QStringLiteral("Glyph Classes"); }
    void Find(int aGlyph);
};

class TOTLFExplorerLookups : public TOTLFExplorerGroup {
public:
    using TOTLFExplorerGroup::TOTLFExplorerGroup;
    QString DisplayName() const override { return QStringLiteral("Lookups"); }
    void Find(int aGlyph, const TGlyphClass *aGlyphClass);
};

class TOTLFExplorerLookup : public TOTLFExplorerGroup {
public:
    TOTLFExplorerLookup(TOTLFExplorerBase *aParent, TLayoutFont *aFontContainer, TOpenTypeFeatureSet *aFeatureSet,
                        TAbstractFeatureSetLookup *aLookup)
        : TOTLFExplorerGroup(aParent, aFontContainer, aFeatureSet), fLookup(aLookup)
    {
    }
    TAbstractFeatureSetLookup *Lookup() const { return fLookup; }
    QString DisplayName() const override;
    int GetIcon() const override;
    void Find(int aGlyph, const TGlyphClass *aGlyphClass);

private:
    TAbstractFeatureSetLookup *fLookup;
};

class TOTLFExplorerLookupSub : public TOTLFExplorerGroup {
public:
    TOTLFExplorerLookupSub(TOTLFExplorerBase *aParent, TLayoutFont *aFontContainer,
                           TOpenTypeFeatureSet *aFeatureSet, TAbstractFeatureSetLookupSub *aLookupSub)
        : TOTLFExplorerGroup(aParent, aFontContainer, aFeatureSet), fLookupSub(aLookupSub)
    {
    }
    TAbstractFeatureSetLookupSub *LookupSub() const { return fLookupSub; }
    QString DisplayName() const override;
    // The subtable adds a leaf per rule, item or attachment that involves
    // the glyph or is the class.
    void Find(int aGlyph, const TGlyphClass *aGlyphClass);

private:
    TAbstractFeatureSetLookupSub *fLookupSub;
};

class TOTLFExplorerRoot : public TOTLFExplorerGroup {
public:
    TOTLFExplorerRoot(TLayoutFont *aFontContainer, TOpenTypeFeatureSet *aFeatureSet)
        : TOTLFExplorerGroup(nullptr, aFontContainer, aFeatureSet)
    {
    }
    QString DisplayName() const override { return QStringLiteral("Root"); }
    const QString &SearchString() const { return fSearchString; }
    // Stored without leading and trailing blanks and control characters.
    void SetSearchString(const QString &aText);
    // A glyph name, or "@" and a class name: the tree of where it is used.
    void Update();

private:
    QString fSearchString;
};

} // namespace vt
