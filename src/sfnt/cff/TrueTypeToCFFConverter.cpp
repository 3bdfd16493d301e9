#include "sfnt/cff/TrueTypeToCFFConverter.h"

#include "sfnt/cff/TableCFF.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/VarInstances.h"
#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

namespace vt {

namespace {

// FullName is cut to what older PostScript consumers accept.
constexpr int kMaxFullNameLength = 26;
constexpr int kDefaultWidthX = 200;
constexpr int kBoldWeightClass = 600;
constexpr int kSelectionBold = 0x0020;
constexpr quint8 kPanoseLatinText = 2;
constexpr quint8 kPanoseMonospaced = 9;

// The name as the name table writes it under ID 1 or 2: a font whose names
// are all typographic (the naming rules leave the plain ones empty then)
// still has a family and a style.
QString nameOrTypographic(const TSingleNameList &aName, const TSingleNameList &aTypographic)
{
    const QString name = aName.DefaultName();
    return name.isEmpty() ? aTypographic.DefaultName() : name;
}

} // namespace

TTrueTypeToCFFConverter::TTrueTypeToCFFConverter(TFontContainer &aFontContainer, TTableCFF &aCFFTable,
                                                 const TCalculatedProperties &aCalculatedProperties,
                                                 TBaseLayer &aLayer)
    : fFontContainer(aFontContainer), fCalculatedProperties(aCalculatedProperties), fCFFTable(aCFFTable)
{
    fCFFTable.Font().LayerInstance().SetLayer(&aLayer);
    fMetricsInstance = fFontContainer.FontMasters().MetricsNeeded(aLayer);
}

TTrueTypeToCFFConverter::~TTrueTypeToCFFConverter() = default;

void TTrueTypeToCFFConverter::Convert()
{
    fCFFTable.Clear();
    TCFFFontEntry &entry = *fCFFTable.Font().AddEntry();
    entry.fFontContainer = &fFontContainer;
    const TVarInstance &instance = fFontContainer.GetDefaultVarInstance();
    const TGlobalMetrics &global = fFontContainer.fGlobalMetrics;

    entry.fFontName = instance.NamePostScript().DefaultName();
    entry.fCopyright = global.NameCopyright().DefaultName();
    entry.SetFullFontName(instance.NameFullFontName().DefaultName().left(kMaxFullNameLength));
    entry.fFamilyName = nameOrTypographic(instance.NameFontFamily(), instance.NameTypographicFamily());
    entry.fVersion = global.FontRevision().ToFontVersionString();

    for (int i = 0; i < fFontContainer.Count(); ++i)
        entry.fCharSet.Add(fFontContainer[i]->Name());

    entry.fDefaultWidthX = kDefaultWidthX;
    entry.fNominalWidthX = fCalculatedProperties.AvgCharWidth;
    entry.fWeight = nameOrTypographic(instance.NameFontSubfamily(), instance.NameTypographicSubfamily());
    entry.fForceBold = instance.WeightClass() >= kBoldWeightClass || (instance.Selection() & kSelectionBold) != 0;
    entry.fIsFixedPitch =
        instance.Panose().FamilyType == kPanoseLatinText && instance.Panose().Proportion == kPanoseMonospaced;
    entry.fItalicAngle = fMetricsInstance->MetricsEx().ItalicAngle();
    const TVariationMetrics &metrics = fMetricsInstance->Metrics();
    // Half the thickness, truncated toward zero (C++ integer division).
    entry.fUnderlinePosition = metrics.UnderlinePosition() - metrics.UnderlineThickness() / 2;
    entry.fUnderlineThickness = metrics.UnderlineThickness();

    const TDoubleRect &box = fCalculatedProperties.BoundingBoxInfo.BoundingBox;
    const int left = int(RoundToInt(box.Left)), bottom = int(RoundToInt(box.Top));
    const int right = int(RoundToInt(box.Right)), top = int(RoundToInt(box.Bottom));
    // The entry keeps left, y minimum, right and y maximum as the rectangle's
    // corner and size.
    entry.fFontBBox = QRect(left, bottom, right - left, top - bottom);

    // The default FontMatrix [0.001 0 0 0.001 0 0] is left out when written.
    const double scale = 1.0 / fFontContainer.fGlobalMetrics.UnitsPerEm();
    entry.Matrix2 = TCM{{scale, 0, 0, 0, scale, 0, 0, 0, 1}};
}

} // namespace vt
