// The automatic renaming of a font's glyphs. TNewNames records every glyph
// with the name it had before the run and hands out unique names; a
// TGlyphNameData collects, for one glyph still unnamed, the substitutions of
// the layout model that produce it (TGNDSubst: the source glyphs and the tags
// of the features applying them), from which the glyph is named after its
// sources ("a" through smcp gives "a.smcp", lam.init with alef.fina through a
// ligature gives "lam_alef.isol").
#pragma once

#include "document/ComplexGlyphName.h"
#include "document/GlyphListEx.h"

#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TFontContainer;
class TGlyphContainer;

class TNewNames {
public:
    struct TNewName {
        TGlyphContainer *fGlyph;
        QString fOriginalName;
        TGlyphNameBaseSuffix fOriginal;
        bool Smart = false;
    };

    int Count() const { return int(fItems.size()); }
    TNewName &Items(int aIndex) { return fItems.at(std::size_t(aIndex)); }

    // Entry i must be glyph i.
    void AddFromGlyph(TGlyphContainer *aGlyph);
    // Each names the entry's glyph only while it has no name.
    void SetNewName(int aIndex, const QString &aName) { SetNewNameIfEmpty(aIndex, aName, false); }
    void SetNewNameSmart(int aIndex, const QString &aName) { SetNewNameIfEmpty(aIndex, aName, true); }
    void SetNewNameIfEmpty(int aIndex, const QString &aName, bool aSmart);
    // Unnamed variants of aOld (same base and script, with suffixes) take
    // aNew's base and script: uni0041.sc follows uni0041 when it became A.
    void SetBase(const QString &aOld, const QString &aNew);
    void ProcessSmartOnes();
    // The former name, brought up to date, when its components read as
    // characters with default names.
    void SetNewAsOriginal(int aIndex);

private:
    void setNewName(TNewName &aEntry, const QString &aValue);

    std::vector<TNewName> fItems;
    TUniqueNameList fUniqueNames;
};

enum TReboundStatus : quint8 { rsIdle, rsFound, rsDone, rsRebound, rsReboundFound, rsReboundDone };

struct TGlyphNameInfo {
    bool Valid = false;
    QString Base;
    QString Suffix;
};

// One substitution producing the glyph: one source glyph for a single
// substitution, the component sequence for a ligature.
class TGNDSubst {
public:
    TGlyphContainerList Glyphs;
    bool Single = false;
    // The tag text of the features applying the substitution.
    QString Suffix;

    // The source's base and script with its suffix, else this suffix.
    TGlyphNameInfo NameFromSingle() const;
    // The sources' bases joined by "_", with a positional suffix derived from
    // the first and the last source, else the first source suffix found,
    // else this suffix.
    TGlyphNameInfo NameFromLigature() const;
};

class TGlyphNameData {
public:
    TGlyphNameData(TNewNames *aNewNames, TGlyphContainer *aGlyph) : fNewNames(aNewNames), Glyph(aGlyph) {}

    TGNDSubst *AddFromSingle(TGlyphContainer *aSource);
    TGNDSubst *AddFromLigature(const TGlyphContainerList &aSources);
    // Gives the entries added since the last call the feature tag text.
    void SetSuffix(const QString &aText);
    // By the priority of the suffixes' feature tags, then ordinally.
    void SortByPreferredPrefix();
    bool AllowNameFrom() const;
    bool NameFromSubstitute();
    bool NameFromLigature();

    int Count() const { return int(fList.size()); }
    TGNDSubst &Items(int aIndex) const { return *fList.at(std::size_t(aIndex)); }

    TNewNames *fNewNames;
    TGlyphContainer *Glyph;
    bool GlyphNameGenerated = false;
    QString GeneratedBase;
    QString GeneratedSuffix;
    TReboundStatus ReboundStatus = rsIdle;

private:
    bool takeFirstValid(TGlyphNameInfo (TGNDSubst::*aAnswer)() const);

    std::vector<std::unique_ptr<TGNDSubst>> fList;
    int fLastSuffixIndex = -1;
};

using TGlyphNameList = std::vector<std::unique_ptr<TGlyphNameData>>;

// The priority of a feature tag in naming: liga first, locl last of the
// listed 24, any other tag 100, aalt 10000.
int FeatureTagPriority(const QString &aTag);

// Names the glyphs of the name data from their substitutions: substitute
// passes, then ligature passes, applying the names found after each kind
// until nothing more is found; glyphs left without a name get their former
// names back.
void NameFromSubstitutions(TFontContainer &aFont, TNewNames &aNewNames, TGlyphNameList &aList);

} // namespace vt
