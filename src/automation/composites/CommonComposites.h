// The recipe databases behind the composite completion: the recipes read
// from "Composites/CompositeData.xml" (TCommonComposites) and the recipes
// derived from the Unicode decompositions (TAnchorComposites, see
// AnchorComposites.h). A database owns its recipes; once built it is only read.
#pragma once

#include "document/CompositeRecipes.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TCommonCompositesInstance1 : public TCommonCompositesInstance {
public:
    void Add(std::unique_ptr<TCommonComposite> aRecipe);
    void Clear() { fItems.clear(); }
    int Count() const { return int(fItems.size()); }
    TCommonComposite *Get(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }

    // The last recipe with that code point or name: a later recipe overrides.
    TCommonComposite *GetByGlyphCodePoint(qint32 aCodePoint) override;
    TCommonComposite *GetByGlyphName(const QString &aName) override;

    // Appends the file's recipes. A fault ends the load keeping the recipes
    // read before it; the answer is the fault's text, empty when the whole
    // file was read.
    QString LoadFromFile(const QString &aFileName);
    QString LoadFromBytes(const QByteArray &aData);
    // ISO-8859-1 as the file declares, other characters as numeric references.
    QByteArray SaveToBytes() const;
    void SaveToFile(const QString &aFileName) const;

protected:
    std::vector<std::unique_ptr<TCommonComposite>> fItems;
};

// The composed character's code point the member stands for: its first code
// point, else the glyph-name list's value of the first of its names that has
// one (the part before a "." suffix); -1 when none resolves.
qint32 MasterCodePoint(const TCommonCompositeMember &aMember);

// The name the recipe file's comment gives a recipe ("Agrave", "ldotbelowmacron").
QString FriendlyName(const TCommonComposite &aRecipe);

// The index of the last member with that id (case-insensitive), -1 for none.
int GetMemberCompositeGlyphMemberIndex(const TCommonComposite &aRecipe, const QString &aId);

// The file database, loaded at its first use from the best data path.
class TCommonComposites {
public:
    static TCommonCompositesInstance1 &Instance();
    static void FreeInstance();
};

} // namespace vt
