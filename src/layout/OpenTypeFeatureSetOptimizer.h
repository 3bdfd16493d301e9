// TOpenTypeFeatureSetOptimizer: the clean-up sequences a feature set runs
// after a font was loaded, after feature code was compiled, before the set
// is split into GSUB and GPOS, and before a table is written. Each deletes
// what cannot reach the font (empty or unreferenced objects, duplicate
// features, placeholder tags); after loading it also merges anchor classes
// that carry the same positions and names them after the combining marks
// that use them. Made for one sequence and freed; the set is not owned.
#pragma once

#include "framework/utils.exceptions.h"

#include <QHash>
#include <QList>

namespace vt {

class TAnchorClass;
class TGPOSMarkToXXXLookupSub;
class TVarAnchorSetList;
class TOpenTypeFeatureSet;

class TOpenTypeFeatureSetOptimizer : public TObjectEx {
public:
    explicit TOpenTypeFeatureSetOptimizer(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    void OptimizeAfterFontLoad();
    void OptimizeAfterFontCompile();
    void OptimizeBeforeSplit();
    void OptimizeForSave();
    void OptimizeGeneric();

    // "z" then a digit or "z", then two digits: z123, zz07 (not z12a, za12).
    static bool IsPlaceholderTag(quint32 aTag);

private:
    // The passes; each walks its list from the end, so deletions do not
    // disturb the walk.
    void DeletePlaceholderTags();
    // Reverse chaining lookups flatten their substitutions for writing.
    void StoreReverseChainingLookups();
    void DeleteEmptyLookups();
    void DeleteEmptyFeatures();
    void DeleteEmptyLanguagesAndScripts();
    void DeleteUnreferencedFeatures();
    void DeleteDuplicateFeatures();
    void DeleteUselessVariations();
    void GenericCleanUp();
    void CleanGlyphClasses();

    // Anchor classes (OpenTypeFeatureSetOptimizer.anchors.cpp).
    void MergeAndNameAnchorClasses();
    // Further cursive classes that no subtable joins by any more go, with
    // their anchors.
    void DeleteUnusedCursiveClasses();
    // The index of the nearest older class that class aNewer merges into,
    // -1 for none. aNewerUsers: the places in the anchor store of the glyphs
    // that have a set of class aNewer.
    int OlderClassToMergeWith(int aNewer, const QList<int> &aNewerUsers) const;
    // False when a mark attachment subtable would attach differently once
    // the two classes are one.
    bool MergeKeepsAttachments(const TAnchorClass *aNewer, const TAnchorClass *aOlder) const;
    bool SubTableKeepsAttachments(const TGPOSMarkToXXXLookupSub &aSub, const TAnchorClass *aNewer,
                                  const TAnchorClass *aOlder) const;
    // The mark attachment subtables whose pairs name each anchor class.
    void MapMarkSubTables();
    // aOlderUsers: the places of the glyphs that have a set of aOlder.
    void MergeAnchorClasses(TAnchorClass *aNewer, TAnchorClass *aOlder, const QList<int> &aOlderUsers);
    void NameAnchorClasses();
    // The glyph mapped to each code point the naming looks at.
    void MapNamingGlyphs();
    bool MarkGlyphUses(quint32 aCodePoint, const TAnchorClass *aClass) const;
    // Renames unless another class has the name already.
    void RenameAnchorClass(TAnchorClass *aClass, const QString &aName);

    TOpenTypeFeatureSet *fFeatureSet;
    QHash<quint32, int> fNamingGlyphs;
    QHash<const TAnchorClass *, QList<const TGPOSMarkToXXXLookupSub *>> fMarkSubTables;
};

} // namespace vt
