// font-metrics: the font's statistics over all glyphs at one master, its
// bounding box and the OS/2 Unicode and code-page range words the font would
// store, as one JSON object. The oracle test compares them with fontTools.
#include "ImportedFont.h"
#include "RawSfnt.h"
#include "VtCommand.h"

#include "model/variations/FontMasters.h"
#include "model/vocabulary/CodePagesUnit.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vt::tool {

namespace {

// The keys are what a reader of the JSON looks up, so renaming one changes the output format.
// QJsonObject keeps its keys sorted, so the order of this list does not show in the file. The box
// is left out because runFontMetrics writes it separately as fontBBox.
QJsonObject calculatedObject(const TCalculatedProperties &p)
{
    // Every field but the box record, by its name.
    return QJsonObject{
        {QStringLiteral("TotalPoints"), p.TotalPoints},
        {QStringLiteral("MaxPoints"), p.MaxPoints},
        {QStringLiteral("MaxContours"), p.MaxContours},
        {QStringLiteral("MaxCompositePoints"), p.MaxCompositePoints},
        {QStringLiteral("MaxCompositeContours"), p.MaxCompositeContours},
        {QStringLiteral("MaxComponentElements"), p.MaxComponentElements},
        {QStringLiteral("MaxComponentDepth"), p.MaxComponentDepth},
        {QStringLiteral("MaxPointsIndex"), p.MaxPointsIndex},
        {QStringLiteral("MaxContoursIndex"), p.MaxContoursIndex},
        {QStringLiteral("MaxCompositePointsIndex"), p.MaxCompositePointsIndex},
        {QStringLiteral("MaxCompositeContoursIndex"), p.MaxCompositeContoursIndex},
        {QStringLiteral("MaxComponentElementsIndex"), p.MaxComponentElementsIndex},
        {QStringLiteral("MaxComponentDepthIndex"), p.MaxComponentDepthIndex},
        {QStringLiteral("AdvanceWidthMax"), p.AdvanceWidthMax},
        {QStringLiteral("MinLeftSideBearing"), p.MinLeftSideBearing},
        {QStringLiteral("MinRightSideBearing"), p.MinRightSideBearing},
        {QStringLiteral("MaxXExtent"), p.MaxXExtent},
        {QStringLiteral("AdvanceWidthMaxIndex"), p.AdvanceWidthMaxIndex},
        {QStringLiteral("MinLeftSideBearingIndex"), p.MinLeftSideBearingIndex},
        {QStringLiteral("MinRightSideBearingIndex"), p.MinRightSideBearingIndex},
        {QStringLiteral("MaxXExtentIndex"), p.MaxXExtentIndex},
        {QStringLiteral("AdvanceHeightMax"), p.AdvanceHeightMax},
        {QStringLiteral("MinTopSideBearing"), p.MinTopSideBearing},
        {QStringLiteral("MinBottomSideBearing"), p.MinBottomSideBearing},
        {QStringLiteral("MaxYExtent"), p.MaxYExtent},
        {QStringLiteral("AdvanceHeightMaxIndex"), p.AdvanceHeightMaxIndex},
        {QStringLiteral("MinTopSideBearingIndex"), p.MinTopSideBearingIndex},
        {QStringLiteral("MinBottomSideBearingIndex"), p.MinBottomSideBearingIndex},
        {QStringLiteral("MaxYExtentIndex"), p.MaxYExtentIndex},
        {QStringLiteral("MaxSizeOfInstructions"), p.MaxSizeOfInstructions},
        {QStringLiteral("MaxSizeOfInstructionsIndex"), p.MaxSizeOfInstructionsIndex},
        {QStringLiteral("FirstCharacter"), p.FirstCharacter},
        {QStringLiteral("LastCharacter"), p.LastCharacter},
        {QStringLiteral("FirstCharacterIndex"), p.FirstCharacterIndex},
        {QStringLiteral("LastCharacterIndex"), p.LastCharacterIndex},
        {QStringLiteral("AvgCharWidth"), p.AvgCharWidth},
        {QStringLiteral("BreakChar"), p.BreakChar},
    };
}

// Widens each 32-bit word to qint64 before it becomes a JSON number, so a word with its top bit
// set stays positive: 0x80000000 is written as 2147483648, not as -2147483648.
QJsonArray words(std::initializer_list<quint32> aWords)
{
    QJsonArray result;
    for (quint32 w : aWords)
        result.append(qint64(w));
    return result;
}

// Sets up the reference tables, imports the font, picks the master, lets the container compute the
// statistics and range words, and writes them. WriteWholeFile is the last call, so an error raised
// earlier leaves the output file untouched.
void runFontMetrics(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    // The range counts need the Unicode assignments, the code-page words the
    // code-page tables.
    TdmGlobalNon referenceData;
    referenceData.InitFontData();
    // The code-page tables hang off a global pointer. They are built here only while it is null,
    // and the flag remembers that, so tables set up elsewhere are neither built twice nor released
    // here.
    const bool ownCodePages = GlobalCodePages == nullptr;
    if (ownCodePages)
        InitializeCodePagesUnit();
    // Releasing in a destructor covers the VtError throws below as well as the normal return.
    // Locals are destroyed in reverse order, so declaring this before the imported font lets the
    // tables outlast the font.
    struct CodePagesRelease {
        bool own;
        ~CodePagesRelease()
        {
            if (own)
                FinalizeCodePagesUnit();
        }
    } release{ownCodePages};

    // The import result holds the container and font is only a reference into it, so imported has
    // to stay in scope until the JSON is built.
    const auto imported = ImportFontFile(aArguments.Positional()[0], fgnNever);
    TFontContainer &font = imported->font;
    TFontMaster *master = font.FontMasters().DefaultMaster();
    // A given name replaces the default master through the reference parameter. An unknown name is
    // an error, not a fallback, so the numbers cannot silently come from another master.
    if (aArguments.HasValue(QStringLiteral("--master"))) {
        const QString name = aArguments.Value(QStringLiteral("--master"));
        if (!font.FontMasters().FindByName(name, master))
            throw VtError(QStringLiteral("no master named \"%1\"").arg(name));
    }
    // Covers a null from DefaultMaster, because master is dereferenced just below.
    if (!master)
        throw VtError(QStringLiteral("the font has no master"));

    const TCalculatedProperties calculated = font.CalcCalculatedProperties(*master);
    const TDoubleRect &box = calculated.BoundingBoxInfo.BoundingBox;
    // Has to run before the result is built, since the range words read through m are its output.
    font.AutoCalcCharRanges();
    const TGlobalMetrics &m = font.fGlobalMetrics;
    const QJsonObject result{
        {QStringLiteral("calculated"), calculatedObject(calculated)},
        {QStringLiteral("fontBBox"), QJsonArray{box.Left, box.Top, box.Right, box.Bottom}},
        {QStringLiteral("unicodeRanges"),
         words({m.UnicodeRange1(), m.UnicodeRange2(), m.UnicodeRange3(), m.UnicodeRange4()})},
        {QStringLiteral("codePageRanges"), words({m.CodePageRange1(), m.CodePageRange2()})},
    };
    WriteWholeFile(aArguments.Positional()[1], QJsonDocument(result).toJson(QJsonDocument::Indented));
}

// Constructing this namespace-scope object registers the command during static initialization. The
// fourth field lists the options that take a value.
const VtCommandRegistrar fontMetrics({
    QStringLiteral("font-metrics"),
    QStringLiteral("IN OUT.json [--master NAME]"),
    QStringLiteral("writes the font's statistics over all glyphs at a master, its box and the OS/2 range words"),
    {QStringLiteral("--master")},
    runFontMetrics,
});

} // namespace

} // namespace vt::tool
