// The nodes of the layout explorer tree: what the designer shows of a
// feature set around one glyph (its classes, the subtables and rules that
// use it). Each node owns its children; the model only adds nodes.
#pragma once

#include "framework/utils.refcounted.h"

#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TGlyphClass;
class TGSUBSimpleItem;
class TContextRule;

class TOTLFExplorerBase {
public:
    explicit TOTLFExplorerBase(TOTLFExplorerBase *aParent) : fParent(aParent) {}
    TOTLFExplorerBase(const TOTLFExplorerBase &) = delete;
    TOTLFExplorerBase &operator=(const TOTLFExplorerBase &) = delete;
    virtual ~TOTLFExplorerBase();

    TOTLFExplorerBase *Parent() const { return fParent; }
    // The text the designer shows for the node.
    virtual QString DisplayName() const { return {}; }
    int ChildCount() const { return int(fChildren.size()); }
    TOTLFExplorerBase *Child(int aIndex) const { return fChildren.at(size_t(aIndex)).get(); }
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

} // namespace vt
