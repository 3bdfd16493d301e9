// Anchors of old project files: those generations kept anchors outside the
// layout model, in an anchor block of flat records (glyph, anchor class,
// role, anchors per ligature component). The manager reads such a block
// and converts every record into the feature set's anchor store, in the
// default master; the old form is never written.
#pragma once

#include "framework/utils.exceptions.h"
#include "layout/Anchors.h"
#include "model/variations/OwningList.h"

#include <QIODevice>

namespace vt {

class TAnchorClass;
class TAnchorClassManagerEntries;
class TAnchorManager;
class TOpenTypeFeatureSet;

// One old record.
class TAnchorClassManagerEntry : public TObjectEx {
public:
    // The anchor list starts with one seed anchor at (0, 0).
    TAnchorClassManagerEntry(TAnchorClassManagerEntries *aParent, int aGlyph, bool aMark, TAnchorClass *aClass);
    // The seed at the given point.
    TAnchorClassManagerEntry(TAnchorClassManagerEntries *aParent, int aGlyph, bool aMark, TAnchorClass *aClass,
                             int aX, int aY);

    int Glyph() const { return fGlyph; }
    TOTGPOSAnchorList &Anchors() { return fAnchors; }
    const TOTGPOSAnchorList &Anchors() const { return fAnchors; }
    bool Mark() const { return fMark; }
    qint32 RefCount() const { return fRefCount; }
    TAnchorClass *CClass() const { return fClass; }
    qint32 Id() const { return fId; }

    // One record of format version 1 or 2; glyph indexes and class numbers
    // outside the font's lists raise the range error.
    void LoadFromStreamVX13(QIODevice &aStream, int aVersion);

private:
    int fGlyph;
    TOTGPOSAnchorList fAnchors;
    bool fMark;
    TAnchorClassManagerEntries *fParent;
    qint32 fRefCount = 0;
    TAnchorClass *fClass;
    qint32 fId = 0;
};

class TAnchorClassManagerEntries : public TOwningList<TAnchorClassManagerEntry> {
public:
    explicit TAnchorClassManagerEntries(TAnchorManager *aParent) : fParent(aParent) {}
    TAnchorManager *Parent() const { return fParent; }
    // The record count, then the records.
    void LoadFromStreamVX13(QIODevice &aStream, int aVersion);

private:
    TAnchorManager *fParent;
};

class TAnchorManager : public TObjectEx {
public:
    explicit TAnchorManager(TOpenTypeFeatureSet *aFontContainer) : fFontContainer(aFontContainer) {}

    TOpenTypeFeatureSet *FontContainer() const { return fFontContainer; }
    const TAnchorClassManagerEntries &Entries() const { return fEntries; }
    // The whole block: version (1 or 2, else "Unsupported anchor format
    // %.8x" before anything is read), the anchor class names, the records;
    // then the records go into the anchor store, the first record of a
    // glyph, class and role winning.
    void LoadFromStream(QIODevice &aStream);

private:
    void ConvertEntries();

    TOpenTypeFeatureSet *fFontContainer;
    TAnchorClassManagerEntries fEntries{this};
};

} // namespace vt
