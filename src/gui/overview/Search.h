// Glyph search: a typed query parsed once (TPreparedQuery) decides for any
// glyph whether it matches; the "Search" category lists every match, and the
// search helper moves the overview's selection to the first, last, next or
// previous match, asking whether to wrap around.
#pragma once

#include "gui/overview/Category.h"
#include "model/vocabulary/CharacterSelection.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace vt {

class TFontContainer;
class TGlyphContainer;

enum class TSearchField { sfiAnchor, sfiGlyphName, sfiUnicode, sfiPostcriptName, sfiCharacter, sfiGlyphIndex };
using enum TSearchField;
using TSearchFields = TEnumSet<TSearchField, quint8>;

enum class TSearchFlag { sflCaseSensitive, sflWholeWords, sflBeginsWith, sflEndsWith, sflContains, sflQueryChanged };
using enum TSearchFlag;
using TSearchFlags = TEnumSet<TSearchFlag, quint8>;

enum class TSearchScope { sscGlobal, sscCategory };
using enum TSearchScope;

enum class TSearchPerformAction { spaFindFirst, spaFindLast, spaFindNext, spaFindPrevious, spaList };
using enum TSearchPerformAction;

class TPreparedQuery : public TObjectEx {
public:
    // Each call starts from scratch.
    void PrepareQuery(TFontContainer &aFont, const QString &aQuery, TSearchFields aFields, TSearchFlags aFlags);
    bool IncludeGlyph(TGlyphContainer &aGlyph) const;

    TSearchFields ProcessFields() const { return fProcessFields; }
    TSearchFlags ProcessFlags() const { return fProcessFlags; }
    const QString &ProcessQuery() const { return fProcessQuery; }

private:
    bool textMatches(const QString &aText) const;

    TFontContainer *fFontContainer = nullptr;
    TSearchFields fProcessFields;
    TSearchFlags fProcessFlags;
    QString fProcessQuery;
    // The query upper-cased once, since a search compares it with every glyph.
    QString fUpperQuery;
    quint32 fProcessChar = 0;
    int fGlyphIndex = 0;
    TCharacterSelection fUnicodeRange;
    // Anchor matches are never collected, so the anchor field selects nothing.
    QList<const TGlyphContainer *> fMatchingGlyphs;
};

class TSearchCategory : public TExecutableCategory {
public:
    TSearchCategory(TAbstractCategory *aParent, TCategoryManager *aManager);

    // Stores the query and shows the category for good; the next execution
    // recounts.
    void SetQuery(TFontContainer &aFont, const QString &aQuery, TSearchFields aFields, TSearchFlags aFlags);
    TSearchFields ActiveFields() const { return fActiveFields; }
    TSearchFlags ActiveFlags() const { return fActiveFlags; }
    const QString &ActiveQuery() const { return fActiveQuery; }

    QString GetName() const override;
    TCategoryImageIndex GetImageIndex() const override { return ciiSearch; }
    int GetCount() const override { return int(fResult.size()); }
    void DoRecalculate(TFontContainer &aFont) override;
    // A mapped glyph is listed through its characters.
    bool AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop) override;
    bool AcceptCharacter(TCharacterContainer *aCharacter, bool &aStop) override;

private:
    bool accept(TGlyphContainer *aGlyph);

    // One entry per accepted glyph or character; looked up by identity.
    QList<const TGlyphContainer *> fResult;
    QSet<const TGlyphContainer *> fResultLookup;
    bool fCalculating = false;
    TSearchFields fActiveFields;
    TSearchFlags fActiveFlags;
    QString fActiveQuery;
    TPreparedQuery fPreparedQuery;
};

// What the search helper needs of an overview frame: its font, its category
// tree and panel, its glyph list in display order and its message box.
class IOverviewSearchFrame {
public:
    virtual ~IOverviewSearchFrame() = default;
    virtual TFontContainer &SearchFont() = 0;
    virtual TCategoryManager &SearchCategories() = 0;
    virtual TAbstractCategory *SelectedCategory() = 0;
    // The visible items, group by group.
    virtual int ItemCount() = 0;
    virtual TGlyphContainer *ItemGlyph(int aIndex) = 0;
    // -1 when nothing is selected.
    virtual int FirstSelectedItem() = 0;
    // Clears the selection, selects the item and scrolls it into view.
    virtual void SelectOnly(int aIndex) = 0;
    // A Yes/No confirmation; true for Yes.
    virtual bool Confirm(const QString &aText) = 0;
    virtual void Inform(const QString &aText) = 0;
};

class TFontOverViewFrmSearchHelper : public TObjectEx {
public:
    explicit TFontOverViewFrmSearchHelper(IOverviewSearchFrame &aFrame);

    void Find(const QString &aQuery, TSearchFields aFields, TSearchFlags aFlags, TSearchScope aScope,
              TSearchPerformAction aAction);
    std::function<void(TFontOverViewFrmSearchHelper &aSender)> OnQueryChanged;

    QString ActiveQuery() const;
    TSearchFlags ActiveFlags() const;
    TSearchFields ActiveFields() const;

private:
    bool findItem(const QString &aQuery, TSearchFields aFields, TSearchFlags aFlags, TSearchScope aScope,
                  TSearchPerformAction aAction);

    IOverviewSearchFrame &fFrame;
    TSearchCategory *fSearchCat = nullptr;
    TAbstractCategory *fAllGlyphsCat = nullptr;
};

} // namespace vt
