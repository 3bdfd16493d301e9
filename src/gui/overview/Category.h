// The category tree of the font overview: a manager owning the root, the
// abstract category with its recount, execution, display name and progress
// text, and the kinds of category (virtual, executable, dynamic parent and
// child) the concrete ones derive from. Categories only read the font.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TCharacterContainer;
class TCategoryManager;
class TFontContainer;
class TGlyphContainer;
class TResultSet;

enum class TCategoryFlag {
    cfVirtual, cfExecutable, cfExplicitCalculate, cfImplicitCalculateOutline, cfImplicitCalculateFull,
    cfCanDisableGroups, cfCounter, cfShowProgress, cfDynamicParent, cfDynamicChild, cfSymbolMode,
    cfUnicodeMode, cfDoNotLocalize
};
using enum TCategoryFlag;
using TCategoryFlags = TEnumSet<TCategoryFlag, quint16>;

enum class TCategoryImageIndex {
    ciiNone, ciiDefault, ciiCharacter, ciiWarning, ciiUnicode, ciiSearch, ciiSymbol, cciTagPurple, cciTagRed,
    cciTagBlue, cciTagGreen, cciTagOrange, cciTypeAuto, cciTypeUnassigned, cciTypeSimple, cciTypeLigature,
    cciTypeMark, cciTypeComponent, ciiColor, ciiColorMember
};
using enum TCategoryImageIndex;

class TAbstractCategory;
using TCategoryList = std::vector<std::unique_ptr<TAbstractCategory>>;

class TCharacterList;

// The font's characters, sorted by code point first when they are not.
TCharacterList &CharactersInCodePointOrder(TFontContainer &aFont);

// Whether any member is visible.
bool AnyVisible(const TCategoryList &aList);
// By display name, code unit by code unit.
void SortByDisplayName(TCategoryList &aList);

class TAbstractCategory : public TObjectEx {
public:
    TAbstractCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
    ~TAbstractCategory() override;
    TAbstractCategory(const TAbstractCategory &) = delete;
    TAbstractCategory &operator=(const TAbstractCategory &) = delete;

    // Makes a subcategory, owned by this one, after the existing ones.
    template <typename T, typename... TArgs>
    T *AddSubCategory(TArgs &&...aArgs)
    {
        auto child = std::make_unique<T>(this, fManager, std::forward<TArgs>(aArgs)...);
        T *result = child.get();
        fSubCategories.push_back(std::move(child));
        return result;
    }

    TAbstractCategory *Parent() const { return fParent; }
    const TCategoryList &SubCategories() const { return fSubCategories; }
    TCategoryManager *Manager() const { return fManager; }
    TCategoryFlags Properties() const { return fProperties; }
    void SetProperties(TCategoryFlags aValue) { fProperties = aValue; }
    bool IsDefaultCategory() const { return fIsDefaultCategory; }

    int Count() const { return GetCount(); }
    QString Name() const { return GetName(); }
    QString DisplayProgress() const { return GetDisplayProgress(); }
    TCategoryImageIndex ImageIndex() const { return GetImageIndex(); }
    bool Visible() const { return GetVisible(); }
    QString DisplayName() const;
    // The translation identifier: "FontCategories.", the names of the
    // ancestors below the root that are not virtual, joined with ".", then Name.
    QString TranslationKey() const;

    virtual int GetCount() const { return 0; }
    // The class's own name unless a category has a caption.
    virtual QString GetName() const { return ClassName(); }
    virtual QString GetDisplayProgress() const;
    virtual TCategoryImageIndex GetImageIndex() const { return ciiDefault; }
    virtual bool GetVisible() const { return fVisible; }
    virtual void DoExecute(TResultSet &aResultSet, TFontContainer &aFont);
    virtual void DoRecalculate(TFontContainer &aFont);
    // Asks the user interface to execute this category.
    virtual void NeedExecute();
    virtual void GetProgress(int &aProgress, int &aUndefined, int &aMaximum) const;

    // Captions the set with the display name, then fills it.
    void Execute(TResultSet &aResultSet, TFontContainer &aFont);
    void Recalculate(TFontContainer &aFont) { DoRecalculate(aFont); }
    // Depth first in list order; case-sensitive.
    TAbstractCategory *FindByName(const QString &aName) const;

protected:
    TCategoryFlags fProperties;
    bool fIsDefaultCategory = false;
    bool fVisible = true;

private:
    TAbstractCategory *fParent;
    TCategoryManager *fManager;
    TCategoryList fSubCategories;
};

class TRootCategory : public TAbstractCategory {
public:
    using TAbstractCategory::TAbstractCategory;
};

class TVirtualCategory : public TAbstractCategory {
public:
    TVirtualCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

class TExecutableCategory : public TAbstractCategory {
public:
    TExecutableCategory(TAbstractCategory *aParent, TCategoryManager *aManager);

    int GetCount() const override { return fCount; }
    void DoExecute(TResultSet &aResultSet, TFontContainer &aFont) override;
    void DoRecalculate(TFontContainer &aFont) override;
    // Setting aStop ends the current pass after this item; the base rules
    // therefore make a category that takes none of a kind cost one call.
    virtual bool AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop);
    virtual bool AcceptCharacter(TCharacterContainer *aCharacter, bool &aStop);

protected:
    // Visibility by the font's symbol mode, then the glyph and character
    // passes; fCount is what they accept.
    void recount(TFontContainer &aFont);

    int fCount = 0;
};

class TDynamicParentCategory : public TExecutableCategory {
public:
    TDynamicParentCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

// Recounted by its parent, not by the manager's full passes.
class TDynamicChildCategory : public TExecutableCategory {
public:
    TDynamicChildCategory(TAbstractCategory *aParent, TCategoryManager *aManager);
};

using TCategoryChanged = std::function<void(TCategoryManager &aSender, TAbstractCategory &aCategory)>;

class TCategoryManager : public TObjectEx {
public:
    TCategoryManager();
    ~TCategoryManager() override;

    TRootCategory &RootItem() const { return *fRootItem; }
    // Pre-order over the tree: categories marked for every pass, and on a
    // full pass also those marked for full passes.
    void RecalculateCategories(TFontContainer &aFont, bool aFull);
    TCategoryChanged OnChange;

private:
    std::unique_ptr<TRootCategory> fRootItem;
};

} // namespace vt
