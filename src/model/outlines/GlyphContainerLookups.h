// What outlines need to know of the glyph and the font that own them, without
// depending on the font document: a composite member reaches the glyph it
// places, an element list reaches its layer, glyph and font, and decoding,
// decomposition and drawing ask a glyph for its outline at a variation
// location. The font document's glyph and font containers implement these
// interfaces; tests use small fakes.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"

#include <QList>
#include <QString>

#include <memory>

namespace vt {

class TBaseLayer; // a variation location (a master or an instance); nil stands for the default master
class TObjectEx;
class TOutlineBase;
class TFontGlyphLookups;

// A glyph's outline at a variation location: either the layer's own outline,
// or a temporary one (interpolated) that this object frees when it goes.
class TOutlineInstance {
public:
    TOutlineInstance();
    explicit TOutlineInstance(TOutlineBase *aShared);
    explicit TOutlineInstance(std::unique_ptr<TOutlineBase> aTemporary);
    // The outline of a temporary object (an interpolated layer) that goes
    // with this instance.
    TOutlineInstance(TOutlineBase *aOutline, std::unique_ptr<TObjectEx> aHolder);
    TOutlineInstance(TOutlineInstance &&) noexcept;
    TOutlineInstance &operator=(TOutlineInstance &&) noexcept;
    ~TOutlineInstance();

    // Nil when the glyph has no outline there.
    TOutlineBase *Outline() const { return fOutline; }

private:
    TOutlineBase *fOutline = nullptr;
    std::unique_ptr<TOutlineBase> fTemporary;
    std::unique_ptr<TObjectEx> fHolder;
};

class TFontMaster; // a master of the font, only passed on here

// One glyph as outlines see it.
class TGlyphContainerLookups {
public:
    virtual ~TGlyphContainerLookups() = default;

    virtual QString GlyphName() const = 0;
    // The glyph's current position in the font's glyph list.
    virtual int GlyphIndex() const = 0;
    virtual TGlyphContainerStates GlyphStates() const = 0;
    // The code point the glyph is best known by, -1 when it has none.
    virtual qint32 PreferredCodePoint() const = 0;
    // The default master layer's outline, or nil.
    virtual TOutlineBase *MainOutline() const = 0;
    // The glyph's outline at aBaseLayer (nil: the default master).
    virtual TOutlineInstance InstanceNeededEx(const TBaseLayer *aBaseLayer) const = 0;
    // The glyph's outline belonging to aBaseLayer itself, nil when the glyph
    // has no layer there.
    virtual TOutlineBase *FindByLayer(const TBaseLayer *aBaseLayer) const = 0;
    virtual TFontGlyphLookups *FontGlyphs() const = 0;

    // Questions a composite asks of the glyphs it places. A glyph that keeps
    // no layers per master, no anchors and no change history answers
    // "nothing changed, no masters, no automatic attachment".
    //
    // Whether a glyph placed here, directly or further down, changed; the
    // glyph may remember the answer in its states.
    virtual bool HasChangedDependancy() { return false; }
    // Whether the glyph's own members changed.
    virtual bool HasMemberChanges() { return false; }
    // Adds the font master of each of the glyph's layers to aList, each once.
    virtual void CollectMasters(QList<TFontMaster *> &aList) const { Q_UNUSED(aList); }
    // How far the default master layer's outline moved horizontally that the
    // components placing this glyph have not yet followed.
    virtual double MainHorDiff() const { return 0; }
    // The glyph positions its components by their anchors.
    virtual bool AutoAttach() const { return false; }
    virtual void DoPositionGlyphMembers() {}
    // Other glyphs are flagged as using this one.
    virtual bool UsedByOthers() const { return false; }
};

// The glyph list of a font as outlines see it.
class TFontGlyphLookups {
public:
    virtual ~TFontGlyphLookups() = default;

    virtual int GlyphCount() const = 0;
    // Nil outside 0..GlyphCount() - 1.
    virtual TGlyphContainerLookups *GlyphAt(int aIndex) const = 0;
    // The glyph of that name (trimmed), nil when absent.
    virtual TGlyphContainerLookups *GlyphNamed(const QString &aName) const = 0;
    // The italic angle in degrees at that location.
    virtual double ItalicAngle(const TBaseLayer *aBaseLayer) const = 0;
};

// The layer that holds an outline, as the outline sees it.
class TOutlineOwner {
public:
    virtual ~TOutlineOwner() = default;

    virtual TGlyphContainerLookups *OwnerGlyph() const = 0;
    // The layer's variation location; nil for the default master.
    virtual const TBaseLayer *OwnerBaseLayer() const = 0;
};

} // namespace vt
