// The nodes of the layout explorer tree: what the designer shows of a
// feature set around one glyph (its classes, the subtables and rules that
// use it). Each node owns its children; the model only adds nodes.
#pragma once

#include "framework/utils.refcounted.h"

#include <memory>
#include <vector>

namespace vt {

class TGlyphClass;

class TOTLFExplorerBase {
public:
    explicit TOTLFExplorerBase(TOTLFExplorerBase *aParent) : fParent(aParent) {}
    TOTLFExplorerBase(const TOTLFExplorerBase &) = delete;
    TOTLFExplorerBase &operator=(const TOTLFExplorerBase &) = delete;
    virtual ~TOTLFExplorerBase();

    TOTLFExplorerBase *Parent() const { return fParent; }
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

private:
    TRefPtr<TGlyphClass> fGlyphClass;
};

} // namespace vt
