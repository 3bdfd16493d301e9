/*
 * Turns parsed GLIF files into glyph outlines, anchors, metrics and character mappings of the
 * importer's font. A pass starts with Prepare, which creates an empty outline per glyph;
 * ReadGlyphFile then fills these with parts, and Resolve picks the curve type and writes the parts
 * to the font. The writing is delayed because a component can name a glyph whose file is read
 * later, and because contours without curves take the type found elsewhere in the pass. The passes
 * share the importer, the preferred curve type and the background flag, which selects the mask
 * instead of the layer's own outline as the target.
 */
#include "formats/ufo/UFOGlyphs.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "formats/ufo/UFOImporter.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/SourcePointOrder.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/TagSettings.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace vt {

namespace {


// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double aValue)
{
    return int(std::nearbyint(aValue));
}

// An attribute that is present but empty gets the default too, instead of reaching the number
// parser.
double realAttribute(const TXmlElement &aNode, const QString &aName, double aDefault)
{
    const QString text = aNode.attribute(aName);
    return text.isEmpty() ? aDefault : TBaseXML::ParseReal(text);
}

// A contour as read from the file. It depends on no other glyph, so it is ready at once, but
// PreProcess must run before its points are added, since that is what fills fBezierCurves.
class TUFOGlyphContour final : public TUFOGlyphPart {
public:
    using TUFOGlyphPart::TUFOGlyphPart;

    void AddToGlyph(int aGlyphIndex) override;
    void AddToOutlineElements(TOutlineElements &aElements) override;
    void PreProcess() override;
    bool Ready() const override { return true; }

    // In file order, which matters: the first point tells an open contour from a closed one.
    std::vector<TUFOPoint> fPoints;

private:
    // Off-curve points directly before point i, walking back cyclically.
    int offCurveSequenceBefore(std::size_t aIndex) const;
};

// A reference to another glyph of the pass. It adds no curve type of its own, and it holds its
// glyph back until the base glyph has been processed.
class TUFOGlyphComponent final : public TUFOGlyphPart {
public:
    // The base is not owned. The pointer lasts until the next Prepare or Clear, which destroy the
    // outlines together with their parts.
    TUFOGlyphComponent(TUFOGlyphOutlines *aRoot, TUFOGlyphOutline *aBase) : TUFOGlyphPart(aRoot), GlyphOutline(aBase) {}

    void AddToGlyph(int aGlyphIndex) override;
    void AddToOutlineElements(TOutlineElements &aElements) override;
    void PreProcess() override {}
    bool Ready() const override { return GlyphOutline->Processed; }

    TUFOGlyphOutline *GlyphOutline;
    // The defaults form the identity transformation.
    double xScale = 1, yScale = 1, xyScale = 0, yxScale = 0, xOffset = 0, yOffset = 0;
};

// The glyph must already have a default master layer.
TGlyphLayerMaster &defaultLayer(TFontContainer &aFont, int aGlyphIndex)
{
    return *aFont.Items(aGlyphIndex)->Layers().DefaultMaster();
}

// The one place where the pass decides between the mask and the layer's outline, so contours and
// components of a glyph land in the same target.
TOutlineElements &passElements(TUFOGlyphOutlines &aRoot, int aGlyphIndex)
{
    TGlyphLayerMaster &layer = defaultLayer(aRoot.fImporter.FontContainer(), aGlyphIndex);
    return aRoot.fIsBackground ? layer.Mask().Outline()->Elements() : layer.Outline()->Elements();
}

// With the points curve, line, offcurve, offcurve and index 0, the walk visits 3 and 2, stops at
// the line at 1 and returns 2. Adding n before subtracting keeps the unsigned index from wrapping,
// and stopping at n - 1 steps keeps the walk from reaching its own start.
int TUFOGlyphContour::offCurveSequenceBefore(std::size_t aIndex) const
{
    const std::size_t n = fPoints.size();
    int count = 0;
    for (std::size_t step = 1; step < n; ++step) {
        if (fPoints[(aIndex + n - step) % n].tp != ufo_pt_offcurve)
            break;
        ++count;
    }
    return count;
}

// Infers the curve type from the points. One off-curve point before a "curve" point means
// quadratic and two mean cubic; any other number says nothing. A "qcurve" point is quadratic
// whatever precedes it.
void TUFOGlyphContour::PreProcess()
{
    fBezierCurves.Clear();
    bool allOff = true;
    for (std::size_t i = 0; i < fPoints.size(); ++i) {
        const UFOPointType type = fPoints[i].tp;
        if (type != ufo_pt_offcurve)
            allOff = false;
        if (type == ufo_pt_curve) {
            const int before = offCurveSequenceBefore(i);
            if (before == 1)
                fBezierCurves.Include(bcQuadraticTTF);
            else if (before == 2)
                fBezierCurves.Include(bcCubicCFF);
        } else if (type == ufo_pt_qcurve) {
            fBezierCurves.Include(bcQuadraticTTF);
        }
    }
    // TrueType allows a contour made only of off-curve points, with the on-curve ones implied;
    // cubic contours have no such form.
    if (allOff)
        fBezierCurves.Include(bcQuadraticTTF);
}

void TUFOGlyphContour::AddToOutlineElements(TOutlineElements &aElements)
{
    if (fPoints.empty())
        return;
    // PreProcess may have found both types in one contour, but a path is created with a single
    // type, so such a contour is refused.
    const bool quadratic = fBezierCurves.Contains(bcQuadraticTTF);
    if (quadratic && fBezierCurves.Contains(bcCubicCFF))
        Root->fImporter.RaiseError(QStringLiteral("Unsupported mixed curves in contour"));
    // A contour of straight lines has no type of its own and follows the rest of the pass.
    const TBezierCurve curve = quadratic ? bcQuadraticTTF
                               : fBezierCurves.Contains(bcCubicCFF) ? bcCubicCFF
                                                                 : Root->fPreferredBezierCurve;
    TContour &contour = aElements.AddPath(curve)->Contour();
    // GLIF marks an open contour by a "move" as its first point; any other first point means the
    // contour closes on itself.
    contour.SetClosed(fPoints.front().tp != ufo_pt_move);
    std::vector<bool> onCurve;
    for (const TUFOPoint &point : fPoints)
        onCurve.push_back(point.tp != ufo_pt_offcurve);
    // A quadratic contour in a UFO runs the way cubic ones do.
    for (const int index : SourcePointOrder(curve, onCurve, contour.Closed(), TContourStart::FirstOnCurve)) {
        // The index refers to the file order, while the loop runs in the order the contour needs.
        const TUFOPoint &point = fPoints[std::size_t(index)];
        contour.AddNewPointDouble(roundEven(point.x), roundEven(point.y), point.tp != ufo_pt_offcurve);
    }
}

void TUFOGlyphContour::AddToGlyph(int aGlyphIndex)
{
    // A lone move point marks a place, not an outline.
    if (fPoints.size() == 1 && fPoints.front().tp == ufo_pt_move) {
        // Anchors come from the default layer only, so in a background pass the point is dropped,
        // not added as a contour.
        if (!Root->fIsBackground) {
            const TUFOPoint &point = fPoints.front();
            Root->fImporter.AddAnchor(aGlyphIndex, roundEven(point.x), roundEven(point.y), point.name);
        }
        return;
    }
    AddToOutlineElements(passElements(*Root, aGlyphIndex));
}

// Refers to the base by its glyph in the font, not by its parsed outline. The offsets keep their
// fractions, unlike contour points, which are rounded.
void TUFOGlyphComponent::AddToOutlineElements(TOutlineElements &aElements)
{
    TCompositeMember &member = aElements.AddComponent()->Component();
    member.SetGlyph(Root->fImporter.FontContainer().Items(GlyphOutline->fGlyphIndex));
    member.xScale = xScale;
    member.yScale = yScale;
    member.scale01 = xyScale;
    member.scale10 = yxScale;
    member.offsetX = xOffset;
    member.offsetY = yOffset;
}

// Runs only after the base glyph has been processed, so there is something to decompose in a
// background pass.
void TUFOGlyphComponent::AddToGlyph(int aGlyphIndex)
{
    TOutlineElements &elements = passElements(*Root, aGlyphIndex);
    AddToOutlineElements(elements);
    // A mask outline holds no components.
    if (Root->fIsBackground)
        elements.DecomposeElement(elements.Count() - 1);
}

// Returns the root element of a GLIF file, or raises an error if the file is absent, unreadable,
// not XML, not a glyph, or of a format other than 1 or 2.
TXmlElement loadGlyph(TUFOImporter &aImporter, const QString &aPath)
{
    // Opened first and asked about only when that fails: one look-up of the
    // path per glyph instead of two.
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            aImporter.RaiseError(QStringLiteral("Required file is missing: ") + aPath);
        aImporter.RaiseError(QStringLiteral("Failed to import UFO ") + aPath);
    }
    const TXmlElement glyph = ReadXmlDocument(file);
    if (glyph.isNull())
        aImporter.RaiseError(QStringLiteral("Failed to import UFO ") + aPath);
    if (glyph.tagName() != QLatin1String("glyph"))
        aImporter.RaiseNotFound(QStringLiteral("glyph"));
    if (!glyph.hasAttribute(QStringLiteral("format")))
        aImporter.RaiseNotFound(QStringLiteral("format"));
    const QString format = glyph.attribute(QStringLiteral("format"));
    if (format != QLatin1String("1") && format != QLatin1String("2"))
        aImporter.RaiseError(QStringLiteral("Unsupported Glyph Interchange Format: %s"), {format});
    return glyph;
}

// A point without a type is off-curve, which is the GLIF default. The type names are matched
// case-sensitively.
UFOPointType pointType(TUFOImporter &aImporter, const TXmlElement &aPoint)
{
    if (!aPoint.hasAttribute(QStringLiteral("type")))
        return ufo_pt_offcurve;
    const QString type = aPoint.attribute(QStringLiteral("type"));
    static const std::pair<const char *, UFOPointType> kTypes[] = {{"move", ufo_pt_move},
                                                                    {"line", ufo_pt_line},
                                                                    {"offcurve", ufo_pt_offcurve},
                                                                    {"curve", ufo_pt_curve},
                                                                    {"qcurve", ufo_pt_qcurve}};
    for (const auto &[name, value] : kTypes)
        if (type == QLatin1String(name))
            return value;
    // No return follows, so this relies on RaiseError not coming back.
    aImporter.RaiseError(QStringLiteral("Unknown point type: %s"), {type});
}

} // namespace

// Tests the leading underscore first, so a mark name is not searched for a ligature component.
// "_top" gives the mark class "top", and "top_ligComponent_2" gives class "top" with component 1.
TUFOAnchorName ParseAnchorName(const QString &aName)
{
    TUFOAnchorName result;
    // An empty name and a bare underscore share the class "noname", so they can still pair up as
    // base and mark.
    if (aName.isEmpty() || aName == QLatin1String("_")) {
        result.AnchorClass = QStringLiteral("noname");
        result.Mark = !aName.isEmpty();
        return result;
    }
    if (aName.startsWith(u'_')) {
        result.AnchorClass = aName.mid(1);
        result.Mark = true;
        return result;
    }
    result.AnchorClass = aName;
    const QStringList parts = aName.split(u'_');
    // Three parts are needed so that a class name remains in front of the suffix.
    if (parts.size() >= 3 && parts[parts.size() - 2] == QLatin1String("ligComponent")) {
        bool ok = false;
        const int number = parts.last().toInt(&ok);
        // The numbers in names start at 1. With "top_ligComponent_0" or a suffix that is not a
        // number, the whole name stays the class.
        if (ok && number >= 1) {
            // Joined again because the class may contain underscores itself: "a_b_ligComponent_1"
            // gives "a_b".
            result.AnchorClass = parts.mid(0, parts.size() - 2).join(u'_');
            result.Component = number - 1;
        }
    }
    return result;
}

// Gathers the union of the parts' curve types, which Resolve uses to choose the type of the pass.
// A glyph made only of components ends up with an empty set.
void TUFOGlyphOutline::PreProcess()
{
    fBezierCurves.Clear();
    for (const auto &part : fParts) {
        part->PreProcess();
        fBezierCurves += part->fBezierCurves;
    }
}

// A glyph without parts is ready at once, so an empty base does not block the glyphs that use it.
bool TUFOGlyphOutline::AllPartsReady() const
{
    for (const auto &part : fParts)
        if (!part->Ready())
            return false;
    return true;
}

// Writes the parts in file order, then the metrics. Call it once per outline, as a second call
// would add the parts again.
void TUFOGlyphOutline::Process()
{
    for (const auto &part : fParts)
        part->AddToGlyph(fGlyphIndex);
    if (!Parent->fIsBackground) {
        TGlyphLayerMaster &layer = defaultLayer(Parent->fImporter.FontContainer(), fGlyphIndex);
        // A missing or zero advance leaves the layer's metrics as they are.
        if (AdvanceWidth > 0)
            layer.Metrics().InitAW(AdvanceWidth);
        if (AdvanceHeight > 0)
            layer.Metrics().InitAH(AdvanceHeight);
    }
    // Set last, since this is what makes components based on this glyph ready.
    Processed = true;
}

// The two lists run in parallel. All outlines exist before any file is read, so a component can
// point to a base that is still unread.
void TUFOGlyphOutlines::Prepare(const QList<int> &aGlyphIndexes, const QStringList &aGlyphNames)
{
    Clear();
    for (qsizetype i = 0; i < aGlyphIndexes.size(); ++i) {
        fOutlines.push_back(std::make_unique<TUFOGlyphOutline>(this, aGlyphIndexes[i]));
        // Stores the position in the pass, not the glyph index: for glyphs 7 and 9 the second name
        // maps to 1. If a name is repeated, the last entry wins.
        fByName.insert(aGlyphNames[i], int(i));
    }
    fNames = aGlyphNames;
}

// The preferred curve type and the background flag are kept, so they carry over to the next pass
// unless they are set again.
void TUFOGlyphOutlines::Clear()
{
    fOutlines.clear();
    fByName.clear();
    fNames.clear();
}

void TUFOGlyphOutlines::ReadGlyphFile(int aIndex, const QString &aPath)
{
    TUFOGlyphOutline &outline = *fOutlines[std::size_t(aIndex)];
    const TXmlElement glyph = loadGlyph(fImporter, aPath);
    readGlyph(outline, fNames[aIndex], glyph);
}

// Replaces any pass in progress. Only this glyph is in the pass, so components are skipped with a
// warning and contours alone reach aElements. Process is not run, so the advance is not applied
// and a lone move point does not become an anchor.
void TUFOGlyphOutlines::ReadSingle(int aGlyphIndex, const QString &aGlyphName, const QString &aPath,
                                   TOutlineElements &aElements)
{
    Prepare({aGlyphIndex}, {aGlyphName});
    TUFOGlyphOutline &outline = *fOutlines.front();
    const TXmlElement glyph = loadGlyph(fImporter, aPath);
    readGlyph(outline, aGlyphName, glyph);
    outline.PreProcess();
    for (const auto &part : outline.fParts)
        part->AddToOutlineElements(aElements);
}

void TUFOGlyphOutlines::readGlyph(TUFOGlyphOutline &aOutline, const QString &aGlyphName, const TXmlElement &aGlyph)
{
    TFontContainer &font = fImporter.FontContainer();
    const bool full = fImporter.FullImport();
    for (TXmlElement child = aGlyph.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        if (name == QLatin1String("outline")) {
            readOutline(aOutline, aGlyphName, child);
        } else if (!full) {
            // Without a full import only the outline is read, and the glyph's other data stays
            // untouched.
            continue;
        } else if (name == QLatin1String("advance")) {
            aOutline.AdvanceWidth = roundEven(realAttribute(child, QStringLiteral("width"), 0));
            aOutline.AdvanceHeight = roundEven(realAttribute(child, QStringLiteral("height"), 0));
        } else if (name == QLatin1String("unicode")) {
            if (!child.hasAttribute(QStringLiteral("hex")))
                fImporter.RaiseNotFound(QStringLiteral("hex"));
            bool ok = false;
            const qint64 codepoint = child.attribute(QStringLiteral("hex")).toLongLong(&ok, 16);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value")
                                        .arg(child.attribute(QStringLiteral("hex"))));
            // The first glyph to claim a code point keeps it; later claims are ignored without a
            // message.
            if (!font.CharacterByCodepoint(codepoint))
                font.AddCharacter(codepoint, aOutline.fGlyphIndex);
        } else if (name == QLatin1String("note")) {
            font.Items(aOutline.fGlyphIndex)->fGlyphNote = child.text();
        } else if (name == QLatin1String("anchor")) {
            if (!fIsBackground)
                fImporter.AddAnchor(aOutline.fGlyphIndex, realAttribute(child, QStringLiteral("x"), 0),
                                    realAttribute(child, QStringLiteral("y"), 0), child.attribute(QStringLiteral("name")));
        } else if (name == QLatin1String("lib")) {
            readGlyphLib(*font.Items(aOutline.fGlyphIndex), fImporter.RequiredChild(child, QStringLiteral("dict")));
        }
    }
}

void TUFOGlyphOutlines::readGlyphLib(TGlyphContainer &aGlyph, const TXmlElement &aDict)
{
    fImporter.WalkDict(aDict, [&](const QString &aKey, const TXmlElement &aValue) {
        if (aKey == QLatin1String("public.markColor")) {
            const QStringList parts = fImporter.ReadText(aValue).split(u',');
            // Leaves only the callback for this key; the walk goes on to the next one.
            if (parts.size() != 4)
                return;
            // Red, green, blue, alpha in 0..1; a part outside that is 0.
            quint32 bytes[4] = {};
            for (int i = 0; i < 4; ++i) {
                const double value = TBaseXML::ParseReal(parts[i].trimmed());
                // Half intensity gives 127.5 and rounds to 128. A value that is not a number fails
                // both comparisons and becomes 0 as well.
                bytes[i] = value >= 0 && value <= 1 ? quint32(std::nearbyint(value * 255)) : 0;
            }
            // The file puts alpha last, the packed colour puts it in the top byte: "1,0,0,1"
            // becomes 0xFFFF0000.
            const int index = fImporter.FontContainer().Tags().ForceColor(
                TAlphaColor((bytes[3] << 24) | (bytes[0] << 16) | (bytes[1] << 8) | bytes[2]));
            // A negative index means there is no tag to assign, so the glyph keeps its present
            // one.
            if (index >= 0)
                aGlyph.TagObject().SetTagIndex(index);
        } else if (aKey == QLatin1String("public.verticalOrigin") && !fIsBackground) {
            if (TGlyphLayerMaster *layer = aGlyph.Layers().DefaultMaster())
                layer->Metrics().SetVerticalOffset(fImporter.ReadValue(aValue));
        }
    });
}

void TUFOGlyphOutlines::readOutline(TUFOGlyphOutline &aOutline, const QString &aGlyphName,
                                    const TXmlElement &aOutlineNode)
{
    for (TXmlElement child = aOutlineNode.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("component")) {
            if (!child.hasAttribute(QStringLiteral("base")))
                fImporter.RaiseNotFound(QStringLiteral("base"));
            const QString base = child.attribute(QStringLiteral("base"));
            // A glyph waiting for itself would never become ready, and its contours would be lost
            // too; dropping the component keeps them.
            if (base == aGlyphName) {
                fImporter.LogWarning(QStringLiteral("Component '%s' references itself"), {base});
                continue;
            }
            const auto found = fByName.constFind(base);
            // Bases are looked up among the glyphs of this pass. A missing one costs only the
            // component, not the glyph.
            if (found == fByName.constEnd()) {
                fImporter.LogWarning(QStringLiteral("Component '%s' referenced in glyph '%s' does not exist in the font"),
                                     {base, aGlyphName});
                continue;
            }
            auto component = std::make_unique<TUFOGlyphComponent>(this, fOutlines[std::size_t(*found)].get());
            component->xScale = realAttribute(child, QStringLiteral("xScale"), 1);
            component->xyScale = realAttribute(child, QStringLiteral("xyScale"), 0);
            component->yxScale = realAttribute(child, QStringLiteral("yxScale"), 0);
            component->yScale = realAttribute(child, QStringLiteral("yScale"), 1);
            component->xOffset = realAttribute(child, QStringLiteral("xOffset"), 0);
            component->yOffset = realAttribute(child, QStringLiteral("yOffset"), 0);
            aOutline.fParts.push_back(std::move(component));
        } else if (child.tagName() == QLatin1String("contour")) {
            auto contour = std::make_unique<TUFOGlyphContour>(this);
            for (TXmlElement p = child.firstChildElement(); !p.isNull(); p = p.nextSiblingElement()) {
                if (p.tagName() != QLatin1String("point"))
                    fImporter.RaiseNotFound(QStringLiteral("point"));
                TUFOPoint point;
                point.x = realAttribute(p, QStringLiteral("x"), 0);
                point.y = realAttribute(p, QStringLiteral("y"), 0);
                point.tp = pointType(fImporter, p);
                // An absent attribute means "no"; any text other than the two allowed ones stops
                // the import.
                const QString smooth = p.attribute(QStringLiteral("smooth"), QStringLiteral("no"));
                if (smooth != QLatin1String("yes") && smooth != QLatin1String("no"))
                    fImporter.RaiseError(QStringLiteral("Unknown point smooth: %s"), {smooth});
                point.smooth = smooth == QLatin1String("yes");
                point.name = p.attribute(QStringLiteral("name"));
                contour->fPoints.push_back(point);
            }
            aOutline.fParts.push_back(std::move(contour));
        }
    }
}

// Call it once all files of the pass are read, as both the curve type and the processing order
// depend on the whole set.
void TUFOGlyphOutlines::Resolve()
{
    for (const auto &outline : fOutlines)
        outline->PreProcess();
    // The first outline with a curve decides, and quadratic wins if it has both types. If no
    // outline has one, the earlier preference stays. A type given through SetPreferredBezierCurve
    // is not overridden.
    if (!fBezierCurveIsKnown) {
        for (const auto &outline : fOutlines) {
            if (outline->fBezierCurves.IsEmpty())
                continue;
            fPreferredBezierCurve = outline->fBezierCurves.Contains(bcQuadraticTTF) ? bcQuadraticTTF : bcCubicCFF;
            break;
        }
    }
    // Sweeps until one adds nothing. If A uses B and B uses C, in that order, the first sweep adds
    // C, the second B, the third A, and the fourth ends the loop.
    bool progress = true;
    while (progress) {
        progress = false;
        for (const auto &outline : fOutlines) {
            if (!outline->Processed && outline->AllPartsReady()) {
                outline->Process();
                progress = true;
            }
        }
    }
    // Components that use each other never become ready: their glyphs stay
    // empty, which the user learns of by name.
    QStringList empty;
    // This also lists glyphs outside the cycle that use one of its members, because they were
    // waiting for it.
    for (const auto &outline : fOutlines)
        if (!outline->Processed)
            empty.append(fImporter.FontContainer().Items(outline->fGlyphIndex)->Name());
    if (!empty.isEmpty())
        fImporter.AddWarning(
            Format(QStringLiteral("Components that refer to each other left these glyphs empty: %s"),
                   {empty.join(QStringLiteral(", "))}));
}

} // namespace vt
