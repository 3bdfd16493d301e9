// The GLIF reading of one pass (default layer or background): every file's
// contours and components are collected first, the pass's curve type is
// decided from them, and the outlines are then added base glyphs first, so
// a component always finds its base filled.
#pragma once

#include "formats/ufo/UFOXmlTree.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TGlyphContainer;
class TOutlineElements;
class TUFOImporter;
class TUFOGlyphOutline;
class TUFOGlyphOutlines;

enum UFOPointType : quint8 { ufo_pt_move, ufo_pt_line, ufo_pt_offcurve, ufo_pt_curve, ufo_pt_qcurve };

struct TUFOPoint {
    double x = 0;
    double y = 0;
    UFOPointType tp = ufo_pt_offcurve;
    bool smooth = false;
    QString name;
};

struct TUFOGlyphAnchor {
    int GlyphIndex = 0;
    double x = 0;
    double y = 0;
    QString name;
};

class TUFOGlyphPart {
public:
    explicit TUFOGlyphPart(TUFOGlyphOutlines *aRoot) : Root(aRoot) {}
    virtual ~TUFOGlyphPart() = default;
    virtual void AddToGlyph(int aGlyphIndex) = 0;
    virtual void AddToOutlineElements(TOutlineElements &aElements) = 0;
    virtual void PreProcess() = 0;
    virtual bool Ready() const = 0;

    TUFOGlyphOutlines *Root;
    TBezierCurves fBezierCurves;
};

class TUFOGlyphOutline {
public:
    TUFOGlyphOutline(TUFOGlyphOutlines *aParent, int aGlyphIndex) : Parent(aParent), fGlyphIndex(aGlyphIndex) {}

    void PreProcess();
    bool AllPartsReady() const;
    void Process();

    TUFOGlyphOutlines *Parent;
    int fGlyphIndex;
    std::vector<std::unique_ptr<TUFOGlyphPart>> fParts;
    TBezierCurves fBezierCurves;
    bool Processed = false;
    int AdvanceWidth = 0;
    int AdvanceHeight = 0;
};

class TUFOGlyphOutlines {
public:
    explicit TUFOGlyphOutlines(TUFOImporter &aImporter) : fImporter(aImporter) {}

    // One outline per entry of the pass, for the glyphs of those indexes.
    void Prepare(const QList<int> &aGlyphIndexes, const QStringList &aGlyphNames);
    void Clear();
    // Reads file i of the pass; aFullImport also reads advance, code
    // points, note, anchors and lib.
    void ReadGlyphFile(int aIndex, const QString &aPath);
    // Decides the curve type, then adds the outlines base glyphs first.
    void Resolve();
    // Reads one GLIF file's outline straight into aElements.
    void ReadSingle(int aGlyphIndex, const QString &aGlyphName, const QString &aPath, TOutlineElements &aElements);

    TBezierCurve PreferredBezierCurve() const { return fPreferredBezierCurve; }
    void SetPreferredBezierCurve(TBezierCurve aCurve)
    {
        fPreferredBezierCurve = aCurve;
        fBezierCurveIsKnown = true;
    }

    TUFOImporter &fImporter;
    bool fBezierCurveIsKnown = false;
    TBezierCurve fPreferredBezierCurve = bcCubicCFF;
    bool fIsBackground = false;
    std::vector<std::unique_ptr<TUFOGlyphOutline>> fOutlines;
    QHash<QString, int> fByName;
    QStringList fNames;

private:
    void readGlyph(TUFOGlyphOutline &aOutline, const QString &aGlyphName, const TXmlElement &aGlyph);
    void readOutline(TUFOGlyphOutline &aOutline, const QString &aGlyphName, const TXmlElement &aOutlineNode);
    // public.markColor as the glyph's colour tag, public.verticalOrigin as
    // its default layer's vertical offset.
    void readGlyphLib(TGlyphContainer &aGlyph, const TXmlElement &aDict);
};

// The anchor class, role and ligature component a GLIF anchor name stands
// for: "_x" a mark of class x, "x_ligComponent_N" component N - 1 of class x.
struct TUFOAnchorName {
    QString AnchorClass;
    bool Mark = false;
    int Component = 0;
};
TUFOAnchorName ParseAnchorName(const QString &aName);

} // namespace vt
