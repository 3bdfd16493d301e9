// The composite recipes ("Composite Data") and the anchor-based glyph
// composer, as the composite completion uses them. Both are provided by the
// glyph automation; until one is installed, no glyph has a recipe and the
// anchor-based ways complete nothing.
//
// Recipe lengths are in units of a 2048-unit em.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vt {

class TFontContainer;

enum TAlignmentMemberType : quint8 { amtNone, amtCompositeGlyphMember };
enum TAlignmentPosition : quint8 {
    apNone, apLeft, apRight, apCenter, apTop, apBottom, apMiddle, apBaseLine, apxHeight, apCapHeight, apWinAscent,
    apWinDescent, apTypoAscender, apTypoDescender
};
enum TAlignmentOffsetType : quint8 { aotNone, aotValue, aotPercentage, aotEm };

struct TCommonCompositeMember {
    QList<qint32> fCodePoints;
    QStringList fGlyphNames;
    // The id the recipe file gives the member; alignments and bases name it.
    QString FObjectId;
    qint16 FXPos = 0;
    qint16 FYPos = 0;
    double FXScale = 1;
    double FYScale = 1;
    bool FUseMetrics = false;
    bool FInheritLSB = false;
    bool FInheritRSB = false;
    // "Auto", "Next" or empty.
    QString FPos;
    // The member this one is placed against; -1 for none.
    int FBase = -1;
    bool FTreatAsLowercase = false;
    bool FTreatAsUppercase = false;
    // The mark the member stands for; -1 for none.
    qint32 fCombiningMark = -1;
    // Resolved for the glyph being completed.
    int fGlyphIndex = -1;
    qint32 fCodePoint = -1;
};

struct TCommonCompositeAlignEnd {
    TAlignmentMemberType fMemberType = amtNone;
    int fMember = -1;
    TAlignmentPosition fPosition = apNone;
    TAlignmentOffsetType fOffsetType = aotNone;
    double fOffset = 0;
};

struct TCommonCompositeAlign {
    bool fVertical = false;
    TCommonCompositeAlignEnd fSource;
    TCommonCompositeAlignEnd fDestination;
};

struct TCommonComposite {
    // The composed character, or -1 when the recipe is keyed by fGlyphName.
    qint32 fCodePoint = -1;
    QString fGlyphName;
    QList<TCommonCompositeMember> fMembers;
    QList<TCommonCompositeAlign> fAlignments;
    // A code point, or -1 to use the glyph named by the matching name.
    qint32 FInheritLSB = -1, FInheritRSB = -1, FInheritSB = -1, FInheritAW = -1;
    QString FInheritFromGlyphLSB, FInheritFromGlyphRSB, FInheritFromGlyphSB, FInheritFromGlyphAW;
    qint16 FLSB = 0, FRSB = 0, FSB = 0, FAdvanceWidth = 0;
    bool FSetLSB = false, FSetRSB = false, FSetSB = false, FSetAdvanceWidth = false;
    bool FSwapSB = false;
};

// The recipes ("CompositeData.xml"), shared and read-only but for the
// members' resolved fields.
class TCommonCompositesInstance {
public:
    virtual ~TCommonCompositesInstance() = default;
    virtual TCommonComposite *GetByGlyphCodePoint(qint32 aCodePoint) = 0;
    virtual TCommonComposite *GetByGlyphName(const QString &aName) = 0;

    // The installed recipes, or null; not owned.
    static TCommonCompositesInstance *Instance();
    static void SetInstance(TCommonCompositesInstance *aInstance);
};

// Builds anchor-based composites for a list of glyphs.
class TGlyphComposerManager {
public:
    virtual ~TGlyphComposerManager() = default;
    // aReposition moves the members a glyph has already.
    virtual void ProcessGlyphs(const QList<int> &aGlyphs, bool aReposition) = 0;
    // The glyphs the last run changed.
    virtual QList<int> ProcessedGlyphs() const = 0;

    using TFactory = std::function<std::unique_ptr<TGlyphComposerManager>(TFontContainer &)>;
    // Null when no composer is installed.
    static std::unique_ptr<TGlyphComposerManager> Create(TFontContainer &aFont);
    static void SetFactory(TFactory aFactory);
};

} // namespace vt
