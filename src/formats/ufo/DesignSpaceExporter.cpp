/*
 * Writes a variable font as a designspace 5.0 document and one UFO folder per master in "masters/"
 * beside it. ExportToFile gives the glyphs basic unique names, lets buildDocument compose the XML
 * in memory part by part, puts the names back, then stages the document and the masters and
 * publishes them at the end. Optional blocks go through TExportBuilder, which collects small items
 * first, so that a wrapper element without content can be left out. The parts share fBuilder, and
 * writeRules has to run before writeLib because it sets the feature tag that writeLib reads.
 * TDesignspaceExportThread runs the export as a thread's work and passes on progress and abort.
 */
#include "formats/ufo/DesignSpaceExporter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "formats/ufo/StagedFolder.h"
#include "formats/ufo/UFOExporter.h"
#include "layout/FeatureVariations.h"
#include "layout/GSUBSimple.h"
#include "layout/GSUBSingle.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariableFonts.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "sfnt/io/UnnamedFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vt {

namespace DesignSpaceLib {
// Other font tools look these keys up in the lib by their exact text, so a changed character makes
// an entry invisible to them.
const QString kFeatureWriters = QStringLiteral("com.github.googlei18n.ufo2ft.featureWriters");
const QString kAdditionalLocations = QStringLiteral("org.statmake.additionalLocations");
const QString kFeatureVarsTag = QStringLiteral("com.github.fonttools.varLib.featureVarsFeatureTag");
const QString kSkipExportGlyphs = QStringLiteral("public.skipExportGlyphs");

// Fixed notation keeps exponents out of the document, and ten decimals hide the noise of binary
// fractions: 0.1 + 0.2 gives "0.3".
QString Number(double aValue)
{
    QString text = QString::number(aValue, 'f', 10);
    // With ten decimals there is a point in the text, which stops this loop before the integer
    // digits: 100 goes from "100.0000000000" to "100." and then to "100".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative value such as -0.00000000001 rounds to "-0.0000000000" and is trimmed to
    // "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}
} // namespace DesignSpaceLib

namespace {

using DesignSpaceLib::Number;

using DesignSpaceLib::kRclt;
using DesignSpaceLib::kRvrn;

// Returns the attribute with a leading space, so that callers can join any number of them straight
// after an element name. The value is escaped here and must be passed raw; escaping it beforehand
// would do it twice.
QString attribute(const QString &aName, const QString &aValue)
{
    // Both arguments go into one arg call: a value that itself holds "%1" is then not taken for a
    // place marker, as it could be with chained calls.
    return QStringLiteral(" %1=\"%2\"").arg(aName, EscapeXml(aValue));
}

QString attribute(const QString &aName, double aValue) { return attribute(aName, Number(aValue)); }

// Writes a flag just when it is set; an absent attribute means false.
QString flags(const TStatAxisValue &aValue)
{
    QString text;
    if (aValue.Elidable())
        text += QStringLiteral(" elidable=\"true\"");
    if (aValue.OlderSiblingFont())
        text += QStringLiteral(" oldersibling=\"true\"");
    return text;
}

// One axis label, formats 1 to 3.
class TDSLabel final : public TFontInfoBase {
public:
    // Keeps a reference, not a copy, so the style attributes have to stay unchanged in memory
    // until Store has run.
    TDSLabel(TStringBuilderEx &aBuilder, const TStatAxisValue &aValue) : TFontInfoBase(aBuilder), StatAxisValue(aValue) {}
    void ExportValue() override
    {
        const TStatAxisValue &v = StatAxisValue;
        // AddLabels lets in values with exactly one axis combination, so First() has something to
        // return.
        const double value = v.axisCombinations.First()->value;
        QString text = QStringLiteral("label");
        // The format picks the attributes: 1 a single value, 2 a range around a value, 3 a value
        // linked to another. A format 2 label for 400 from 350 to 450 gets userminimum 350,
        // uservalue 400 and usermaximum 450. The last branch can count on format 3, because
        // AddLabels admits 1 to 3.
        if (v.format == 1)
            text += attribute(QStringLiteral("uservalue"), value);
        else if (v.format == 2)
            text += attribute(QStringLiteral("userminimum"), FixedRecToDouble(v.rangeMinValue))
                    + attribute(QStringLiteral("uservalue"), value)
                    + attribute(QStringLiteral("usermaximum"), FixedRecToDouble(v.rangeMaxValue));
        else
            text += attribute(QStringLiteral("uservalue"), value)
                    + attribute(QStringLiteral("linkeduservalue"), v.linkedValue);
        // The text has no angle brackets yet, as the same start serves both an element with
        // translated names inside and one that closes itself.
        text += attribute(QStringLiteral("name"), v.ValueNames.DefaultName()) + flags(v);
        if (v.ValueNames.NonDefaultCount() > 0) {
            fBuilder.BeginIndent(u'<' + text + u'>');
            fBuilder.ExportLabelnames(v.ValueNames);
            fBuilder.EndIndent(QStringLiteral("</label>"));
        } else {
            fBuilder.Append(u'<' + text + QStringLiteral("/>"));
        }
    }
    const TStatAxisValue &StatAxisValue;
};

// One document label (format 4).
class TDSLabels4 final : public TFontInfoBase {
public:
    TDSLabels4(TStringBuilderEx &aBuilder, const TStatAxisValue &aValue) : TFontInfoBase(aBuilder), StatAxisValue(aValue)
    {
    }
    void ExportValue() override
    {
        const TStatAxisValue &v = StatAxisValue;
        fBuilder.BeginIndent(QStringLiteral("<label") + attribute(QStringLiteral("name"), v.ValueNames.DefaultName())
                             + flags(v) + u'>');
        fBuilder.BeginIndent(QStringLiteral("<location>"));
        // Unused axes are passed over because writeAxes does not declare them: a dimension would
        // name an axis that the document lacks.
        for (int c = 0; c < v.axisCombinations.Count(); ++c) {
            const TAxisItem *item = v.axisCombinations[c];
            // Location labels take user values only; the value is kept in
            // design units.
            if (item->axis && item->axis->axisUsed)
                fBuilder.Append(QStringLiteral("<dimension%1%2/>")
                                    .arg(attribute(QStringLiteral("name"), item->axis->Names.DefaultName()),
                                         attribute(QStringLiteral("uservalue"),
                                                   item->axis->DesignSpaceToUser(item->value))));
        }
        fBuilder.EndIndent(QStringLiteral("</location>"));
        fBuilder.ExportLabelnames(v.ValueNames);
        fBuilder.EndIndent(QStringLiteral("</label>"));
    }
    const TStatAxisValue &StatAxisValue;
};

// Lib entry naming the layout feature that is to carry the rules. It is written for tags that the
// processing attribute of the rules element cannot express.
class TDSRulesFeature final : public TFontInfoBase {
public:
    TDSRulesFeature(TStringBuilderEx &aBuilder, quint32 aTag) : TFontInfoBase(aBuilder), RulesFeature(aTag) {}
    void ExportValue() override
    {
        fBuilder.Append(QStringLiteral("<key>%1</key>").arg(DesignSpaceLib::kFeatureVarsTag));
        fBuilder.Append(QStringLiteral("<string>%1</string>").arg(EscapeXml(TagSignatureToString(RulesFeature))));
    }
    quint32 RulesFeature;
};

// Lib entry that gives the font's place on an italic axis that is not part of the design space,
// for tools that build the STAT table.
class TDSLocationItalic final : public TFontInfoBase {
public:
    TDSLocationItalic(TStringBuilderEx &aBuilder, int aItalic) : TFontInfoBase(aBuilder), Italic(aItalic) {}
    void ExportValue() override
    {
        fBuilder.Append(QStringLiteral("<key>%1</key>").arg(DesignSpaceLib::kAdditionalLocations));
        fBuilder.BeginIndent(QStringLiteral("<dict>"));
        fBuilder.Append(QStringLiteral("<key>Italic</key>"));
        fBuilder.Append(QStringLiteral("<integer>%1</integer>").arg(Italic));
        fBuilder.EndIndent(QStringLiteral("</dict>"));
    }
    int Italic;
};

// Lib entry with the glyphs to leave out of built fonts. It owns its list of names, unlike the
// label items, which refer to the model.
class TDSLibSkipExportGlyphs final : public TFontInfoBase {
public:
    TDSLibSkipExportGlyphs(TStringBuilderEx &aBuilder, const QStringList &aGlyphs)
        : TFontInfoBase(aBuilder), fGlyphNames(aGlyphs)
    {
    }
    void ExportValue() override
    {
        fBuilder.Append(QStringLiteral("<key>%1</key>").arg(DesignSpaceLib::kSkipExportGlyphs));
        fBuilder.BeginIndent(QStringLiteral("<array>"));
        for (const QString &name : std::as_const(fGlyphNames))
            fBuilder.Append(QStringLiteral("<string>%1</string>").arg(EscapeXml(name)));
        fBuilder.EndIndent(QStringLiteral("</array>"));
    }

private:
    QStringList fGlyphNames;
};

} // namespace

// The indent is put before the first line of the text alone, so each output line needs a call of
// its own.
void TStringBuilderEx::Append(const QString &aText) { fLines.append(QString(fIndent, u' ') + aText); }

// Each call needs a matching EndIndent, or all later lines stay shifted. An empty text deepens the
// indent without adding a line.
void TStringBuilderEx::BeginIndent(const QString &aText)
{
    if (!aText.isEmpty())
        Append(aText);
    fIndent += 2;
}

void TStringBuilderEx::EndIndent(const QString &aText)
{
    // The indent shrinks before the line is added, which puts the closing tag in the same column
    // as its opening tag.
    fIndent -= 2;
    Append(aText);
}

// Writes one element per translated name, such as a stylename element with xml:lang "de" around
// "Fett". The element name goes in unescaped and must be a valid XML name.
void TStringBuilderEx::ExportLocalisedNames(const QString &aElement, const TSingleNameList &aNames)
{
    for (int n = 0; n < aNames.Count(); ++n) {
        const TSingleName *name = aNames.Item(n);
        // The callers write the default name as an attribute of the enclosing element, so
        // repeating it here would give it twice.
        if (name->IsDefault())
            continue;
        Append(QStringLiteral("<%1 xml:lang=\"%2\">%3</%1>")
                   .arg(aElement, EscapeXml(LanguageIdToLocaleTag(name->Language)), EscapeXml(name->Value)));
    }
}

// Picks the labels that belong to one axis. The axis is compared by address, so aAxis must be the
// very object the values point to, not a copy. Values of format 4 combine several axes and go
// through AddLabels4 instead.
void TExportBuilder::AddLabels(const TStatAxisValues &aValues, const TVariationAxis &aAxis)
{
    for (int v = 0; v < aValues.Count(); ++v) {
        const TStatAxisValue &value = *aValues[v];
        if (value.format >= 1 && value.format <= 3 && value.axisCombinations.Count() == 1
            && value.axisCombinations.First()->axis == &aAxis)
            fItems.push_back(std::make_unique<TDSLabel>(fBuilder, value));
    }
}

void TExportBuilder::AddLabels4(TFontContainer &aFont)
{
    const TStatAxisValues &values = aFont.StyleAttributes().StatAxisValues;
    for (int v = 0; v < values.Count(); ++v)
        if (values[v]->format == 4)
            fItems.push_back(std::make_unique<TDSLabels4>(fBuilder, *values[v]));
}

// These two tags need no entry: rules are by default processed first, which stands for rvrn, and
// writeRules marks rclt with processing="last". Any other tag has to be named in the lib.
void TExportBuilder::AddRulesFeature(quint32 aTag)
{
    if (aTag != kRvrn && aTag != kRclt)
        fItems.push_back(std::make_unique<TDSRulesFeature>(fBuilder, aTag));
}

// Applies to a font that has an "ital" axis but does not vary along it. With the axis in use, the
// locations already carry the value, and without such an axis there is nothing to tell.
void TExportBuilder::AddLocationItalic(TFontContainer &aFont)
{
    const TVariationAxis *italic = aFont.VariationAxes().FindByTag(QStringLiteral("ital"));
    if (!italic || italic->axisUsed)
        return;
    const TStatAxisValue *best = aFont.StyleAttributes().StatAxisValues.GetBestValue(italic, 0);
    if (!best || best->axisCombinations.Count() != 1)
        return;
    // The tolerance absorbs rounding in the stored value. Whatever lies further from 0 counts as
    // italic, so the entry is 0 or 1 and not a fraction.
    const bool roman = std::abs(best->axisCombinations.First()->value) <= 1e-4;
    fItems.push_back(std::make_unique<TDSLocationItalic>(fBuilder, roman ? 0 : 1));
}

// Lists the glyphs that have neither the option for all exports nor the one for desktop fonts. It
// reads the names while ExportToFile has the basic unique names in force, so they agree with those
// in the rules.
void TExportBuilder::AddSkipExportGlyphs(TFontContainer &aFont)
{
    QStringList names;
    for (int g = 0; g < aFont.Count(); ++g)
        if (!aFont[g]->fExportOptions.Contains(eoAll) && !aFont[g]->fExportOptions.Contains(eoDesktop))
            names.append(aFont[g]->Name());
    if (!names.isEmpty())
        fItems.push_back(std::make_unique<TDSLibSkipExportGlyphs>(fBuilder, names));
}

// Writes the items in the order they were added. Callers test Count() beforehand and open the
// wrapper element just when there is something to put in it.
void TExportBuilder::Store()
{
    for (const auto &item : fItems)
        item->ExportValue();
}

// Joins the records with matching substitutions into one group that holds all their condition
// sets, in order of first appearance. Records A, B and C, where A and C substitute alike, become
// the groups {A, C} and {B}, and so two rules instead of three. The groups point into the records,
// so the list must not change while they are in use.
void TVariationGroups::BuildGroups(const TOpenTypeFeatureVariationList &aVariations)
{
    for (int r = 0; r < aVariations.Count(); ++r) {
        const TOpenTypeFeatureVariation *record = aVariations[r];
        auto group = std::find_if(begin(), end(), [&](const TVariationGroup &aGroup) {
            return aGroup.fSubstitutions->Matches(record->Substitutions());
        });
        if (group == end()) {
            push_back({&record->Substitutions(), {}});
            // The iterator is taken anew because push_back may have invalidated the one that
            // find_if returned.
            group = end() - 1;
        }
        group->fConditionsSet.append(&record->Conditions());
    }
}

// Returns one file name per master in the order given; ExportToFile and writeSources both rely on
// that shared index. Characters that file systems or paths cannot take become underscores, so
// "A/B" gives "A_B.ufo".
QStringList DesignSpaceMasterFileNames(const QStringList &aMasterNames)
{
    static const QString kRefused = QStringLiteral("\"*+/:<>?[\\]|");
    QStringList files;
    QSet<QString> used;
    for (const QString &master : aMasterNames) {
        QString name;
        for (const QChar c : master)
            name += c.unicode() < 0x20 || c.unicode() == 0x7F || kRefused.contains(c) ? QChar(u'_') : c;
        // An empty name becomes "_", and a leading point is replaced, since it would hide the
        // folder on Unix systems: ".x" gives "_x".
        if (name.isEmpty() || name.startsWith(u'.'))
            name = u'_' + name.mid(1);
        QString candidate = name;
        // Names are compared in lower case because many file systems do not tell case apart.
        // "Bold", "bold" and "Bold" give Bold.ufo, bold1.ufo and Bold2.ufo: the third finds both
        // "bold" and "bold1" taken.
        for (int n = 1; used.contains(candidate.toLower()); ++n)
            candidate = name + QString::number(n);
        used.insert(candidate.toLower());
        files.append(candidate + QStringLiteral(".ufo"));
    }
    return files;
}

// Turns the progress of one master into that of the whole export. While no master is being
// written, the percentage passes through unchanged, which also keeps a count of 0 out of the
// division.
void TDesignSpaceExporter::report(const QString &aText, int aPercent)
{
    if (!fOnProgress)
        return;
    if (fMasterIndex < 0 || fMasterCount == 0) {
        fOnProgress(aText, aPercent);
        return;
    }
    const QString master = fFontContainer->FontMasters()[fMasterIndex]->Name();
    // With four masters, the second (index 1) at 50 percent gives (50 + 100) / 4 = 37, rounded
    // down.
    fOnProgress(QStringLiteral("Master: %1 -> %2").arg(master, aText), (aPercent + 100 * fMasterIndex) / fMasterCount);
}

// Nothing reaches the target names before the last few lines, so an abort or an exception up to
// there leaves the former files in place. The font is modified for a while and then restored, so
// nothing else may use it meanwhile.
void TDesignSpaceExporter::ExportToFile(TFontContainer &aFontContainer, const QString &aFile)
{
    // Kept for report, which looks up the name of the current master; it has to stay valid as long
    // as progress can arrive.
    fFontContainer = &aFontContainer;
    TFontMasters &masters = aFontContainer.FontMasters();
    QStringList masterNames;
    for (int m = 0; m < masters.Count(); ++m)
        masterNames.append(masters[m]->Name());
    const QStringList masterFiles = DesignSpaceMasterFileNames(masterNames);

    // The glyph names are saved to memory before the renaming; the buffer is open both ways
    // because restore reads them back from it.
    QBuffer names;
    names.open(QIODevice::ReadWrite);
    aFontContainer.SaveGlyphNamesToStream(names);
    aFontContainer.BeginUpdate();
    // The document names glyphs as the UFOs will; the font keeps its own.
    auto restore = [&] {
        // Saving left the position at the end of the buffer, where loading would find nothing.
        names.seek(0);
        aFontContainer.LoadGlyphNamesFromStream(names);
        aFontContainer.EndUpdate(false);
    };
    try {
        aFontContainer.ForceBasicUniqueGlyphNames();
        buildDocument(aFontContainer, masterFiles);
    } catch (...) {
        // The names are put back and the update closed on failure too; the bare throw then passes
        // on the original exception with its type intact.
        restore();
        throw;
    }
    // The XML is complete in fBuilder by now and holds the temporary names as text, so the font
    // can have its own names back before any file is written.
    restore();
    // After an abort the document may lack its last parts and closing tags, so it must not be
    // written.
    if (fAbort)
        return;

    // The document and every master are written whole before any of them
    // takes the place of the former one: a disk that fills up part-way
    // leaves the former source as it was.
    TUnnamedFile document(aFile);
    // The encoding has to agree with the one declared in the XML header that buildDocument writes.
    document.Write(fBuilder->Text().toUtf8());
    const QDir folder = QFileInfo(aFile).absoluteDir();
    // The staged folders are kept until every master is complete; leaving early drops them
    // unpublished.
    std::vector<std::unique_ptr<TStagedFolder>> staged;
    fMasterCount = masters.Count();
    for (int m = 0; m < fMasterCount; ++m) {
        if (fAbort)
            break;
        // Set before the exporter starts, since report uses it for the name and the percentage of
        // each message.
        fMasterIndex = m;
        // The path must match the filename attribute in writeSources, which is relative to the
        // folder of the document.
        staged.push_back(std::make_unique<TStagedFolder>(
            QDir::toNativeSeparators(folder.filePath(QStringLiteral("masters/") + masterFiles[m]))));
        TUFOExporter exporter;
        exporter.SetOnProgress([this](const QString &aText, int aPercent) { report(aText, aPercent); });
        exporter.ExportToStagedFolder(aFontContainer, masters[m]->Name(), *staged.back());
    }
    // Back to no current master, so that later messages are not scaled or given a master's name.
    fMasterIndex = -1;
    if (fAbort)
        return;
    // The document is published last, so the masters it refers to are in place when it appears.
    for (const auto &master : staged)
        master->Publish();
    document.Publish();
}

// Composes the whole document in fBuilder without touching a file. An abort returns between two
// parts and leaves the text unfinished, so the caller checks fAbort before using it.
void TDesignSpaceExporter::buildDocument(TFontContainer &aFont, const QStringList &aMasterFiles)
{
    // A new builder for each run: a reused one would append a second document to the first.
    fBuilder = std::make_unique<TStringBuilderEx>();
    fBuilder->Append(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    fBuilder->BeginIndent(QStringLiteral("<designspace format=\"5.0\">"));
    // The order matters for the rules and the lib: writeRules settles fRulesFeature, which
    // writeLib reads. The lambdas capture by reference, which holds because they run within this
    // call.
    const std::function<void()> parts[] = {
        [&] { writeAxes(aFont); },
        [&] { writeLabels(aFont); },
        [&] { writeSources(aFont, aMasterFiles); },
        [&] { writeInstances(aFont); },
        [&] { writeRules(aFont); },
        [&] { writeVariableFonts(aFont); },
        [&] { writeLib(aFont); },
    };
    for (const auto &part : parts) {
        if (fAbort)
            return;
        part();
    }
    fBuilder->EndIndent(QStringLiteral("</designspace>"));
}

// Declares the used axes in user units, each with its translated names, its labels and the map to
// design units. Locations and conditions refer to an axis by the default name written here.
void TDesignSpaceExporter::writeAxes(TFontContainer &aFont)
{
    const QString elided = aFont.StyleAttributes().ElidedFallbackNames.DefaultName();
    fBuilder->BeginIndent(elided.isEmpty() ? QStringLiteral("<axes>")
                                           : QStringLiteral("<axes%1>").arg(attribute(QStringLiteral("elidedfallbackname"), elided)));
    const TVariationAxes &axes = aFont.VariationAxes();
    const TFontMasters &masters = aFont.FontMasters();
    for (int a = 0; a < axes.Count(); ++a) {
        const TVariationAxis &axis = *axes[a];
        if (!axis.axisUsed)
            continue;
        const QString tag = attribute(QStringLiteral("tag"), TagToString(axis.AxisTag));
        const QString name = attribute(QStringLiteral("name"), axis.Names.DefaultName());
        if (axis.axisDiscrete) {
            // A discrete axis has no range, so its values are gathered from the masters, brought
            // to user units, stripped of duplicates and sorted. Four masters at 0, 1, 0 and 1 give
            // values="0 1". Masters without a coordinate for this axis are passed over.
            QList<double> values;
            for (int m = 0; m < masters.Count(); ++m)
                if (masters[m]->Coordinates().ValidIndex(axis.LocationIndex())) {
                    const double value = axis.DesignSpaceToUser(masters[m]->Coordinates()[axis.LocationIndex()]);
                    if (!values.contains(value))
                        values.append(value);
                }
            std::sort(values.begin(), values.end());
            QStringList texts;
            for (const double value : std::as_const(values))
                texts.append(Number(value));
            fBuilder->BeginIndent(QStringLiteral("<axis%1%2%3%4>")
                                      .arg(tag, attribute(QStringLiteral("default"), axis.defaultValue),
                                           attribute(QStringLiteral("values"), texts.join(u' ')), name));
        } else {
            fBuilder->BeginIndent(QStringLiteral("<axis%1%2%3%4%5>")
                                      .arg(tag, attribute(QStringLiteral("minimum"), axis.minValue),
                                           attribute(QStringLiteral("default"), axis.defaultValue),
                                           attribute(QStringLiteral("maximum"), axis.maxValue), name));
        }
        fBuilder->ExportLabelnames(axis.Names);
        TExportBuilder labels(*fBuilder);
        labels.AddLabels(aFont.StyleAttributes().StatAxisValues, axis);
        // The labels element is also needed without labels when the axis has an ordering other
        // than its position, as the element carries that attribute. An axis at index 0 with
        // ordering 2 gets ordering="2"; one with ordering 0 and no labels gets no element.
        if (labels.Count() > 0 || axis.ItemIndex() != axis.axisOrdering) {
            fBuilder->BeginIndent(axis.ItemIndex() == axis.axisOrdering
                                      ? QStringLiteral("<labels>")
                                      : QStringLiteral("<labels ordering=\"%1\">").arg(axis.axisOrdering));
            labels.Store();
            fBuilder->EndIndent(QStringLiteral("</labels>"));
        }
        // An axis whose default is its minimum or maximum holds one user
        // value twice (both ends of a segment map); a document takes each
        // input once.
        QList<double> inputs;
        // The first pair for an input wins: 100 to 20, 100 to 20 and 900 to 200 give two map
        // elements. When NonLinear() is false, no pair is written at all.
        for (const TAxisValueMap &map : axis.AxisValueMaps) {
            if (!axis.AxisValueMaps.NonLinear() || inputs.contains(map.fromCoordinate))
                continue;
            inputs.append(map.fromCoordinate);
            fBuilder->Append(QStringLiteral("<map%1%2/>")
                                 .arg(attribute(QStringLiteral("input"), map.fromCoordinate),
                                      attribute(QStringLiteral("output"), map.toCoordinate)));
        }
        fBuilder->EndIndent(QStringLiteral("</axis>"));
    }
    fBuilder->EndIndent(QStringLiteral("</axes>"));
}

void TDesignSpaceExporter::writeLabels(TFontContainer &aFont)
{
    TExportBuilder labels(*fBuilder);
    labels.AddLabels4(aFont);
    if (labels.Count() == 0)
        return;
    fBuilder->BeginIndent(QStringLiteral("<labels>"));
    labels.Store();
    fBuilder->EndIndent(QStringLiteral("</labels>"));
}

// Writes a location for masters and instances alike. The coordinates are already in design units,
// which is what xvalue takes, so nothing is converted here.
void TDesignSpaceExporter::writeLocation(TFontContainer &aFont, const QList<float> &aCoordinates)
{
    const TVariationAxes &axes = aFont.VariationAxes();
    if (axes.Used() == 0)
        return;
    fBuilder->BeginIndent(QStringLiteral("<location>"));
    for (int a = 0; a < axes.Count(); ++a) {
        const TVariationAxis &axis = *axes[a];
        if (!axis.axisUsed)
            continue;
        // The place in the list is LocationIndex, not the loop's index over all axes. A list too
        // short for the axis yields the axis default: with one coordinate, an axis at place 1 gets
        // DesignSpaceDef().
        const double value = axis.LocationIndex() < aCoordinates.size() ? aCoordinates[axis.LocationIndex()]
                                                                         : axis.DesignSpaceDef();
        fBuilder->Append(QStringLiteral("<dimension%1%2/>")
                             .arg(attribute(QStringLiteral("name"), axis.Names.DefaultName()),
                                  attribute(QStringLiteral("xvalue"), value)));
    }
    fBuilder->EndIndent(QStringLiteral("</location>"));
}

// Expects aMasterFiles to hold a name for each master, in the same order. The original master name
// goes into the name and stylename attributes, while the file name may have been altered to be
// valid and unique.
void TDesignSpaceExporter::writeSources(TFontContainer &aFont, const QStringList &aMasterFiles)
{
    const QString family = aFont.fGlobalMetrics.FontName().DefaultName();
    const TFontMasters &masters = aFont.FontMasters();
    fBuilder->BeginIndent(QStringLiteral("<sources>"));
    for (int m = 0; m < masters.Count(); ++m) {
        const QString name = masters[m]->Name();
        fBuilder->BeginIndent(QStringLiteral("<source%1%2%3%4>")
                                  .arg(attribute(QStringLiteral("familyname"), family),
                                       attribute(QStringLiteral("filename"), QStringLiteral("masters/") + aMasterFiles[m]),
                                       attribute(QStringLiteral("name"), name),
                                       attribute(QStringLiteral("stylename"), name)));
        writeLocation(aFont, masters[m]->Coordinates());
        fBuilder->EndIndent(QStringLiteral("</source>"));
    }
    fBuilder->EndIndent(QStringLiteral("</sources>"));
}

// Describes the instances that are marked for inclusion. Their filenames tell other tools where to
// put the result; this export itself creates no instance folders.
void TDesignSpaceExporter::writeInstances(TFontContainer &aFont)
{
    const QString family = aFont.fGlobalMetrics.FontName().DefaultName();
    const TVarInstances &instances = aFont.VarInstances();
    fBuilder->BeginIndent(QStringLiteral("<instances>"));
    for (int i = 0; i < instances.Count(); ++i) {
        const TVarInstance &instance = *instances[i];
        if (!instance.Include())
            continue;
        const QString style = instance.StyleName().DefaultName();
        fBuilder->BeginIndent(QStringLiteral("<instance%1%2%3%4>")
                                  .arg(attribute(QStringLiteral("familyname"), family),
                                       attribute(QStringLiteral("filename"), QStringLiteral("instances/") + style + QStringLiteral(".ufo")),
                                       attribute(QStringLiteral("name"), style),
                                       attribute(QStringLiteral("stylename"), style)));
        writeLocation(aFont, instance.Coordinates());
        fBuilder->ExportLocalisedNames(QStringLiteral("stylename"), instance.StyleName());
        fBuilder->ExportLocalisedNames(QStringLiteral("familyname"), aFont.fGlobalMetrics.FontName());
        fBuilder->ExportLocalisedNames(QStringLiteral("stylemapstylename"), instance.NameFontSubfamily());
        fBuilder->ExportLocalisedNames(QStringLiteral("stylemapfamilyname"), instance.NameFontFamily());
        fBuilder->EndIndent(QStringLiteral("</instance>"));
    }
    fBuilder->EndIndent(QStringLiteral("</instances>"));
}

// Turns the feature variations into rules, one for each group of matching substitutions. Without
// variations it returns before setting fRulesFeature, so writeLib makes the same check before
// using it.
void TDesignSpaceExporter::writeRules(TFontContainer &aFont)
{
    TOpenTypeFeatureVariationList &variations = aFont.GetFeatureSet().Variations();
    if (variations.Count() == 0)
        return;
    fRulesFeature = kRvrn;
    // The document has a single setting for the feature, so the first substitution of the first
    // record decides for all. The feature being replaced comes before its replacement, and rvrn
    // remains when neither is there.
    const TVarFeatureSubstitutions &first = variations[0]->Substitutions();
    if (first.Count() > 0) {
        const TVarFeatureSubstitution *substitution = first[0];
        const TOpenTypeFeature *feature = substitution->FeatureFrom() ? substitution->FeatureFrom()
                                                                      : substitution->FeatureTo();
        if (feature)
            fRulesFeature = feature->Tag();
    }
    fBuilder->BeginIndent(fRulesFeature == kRclt ? QStringLiteral("<rules processing=\"last\">")
                                                 : QStringLiteral("<rules>"));
    TVariationGroups groups;
    groups.BuildGroups(variations);
    for (const TVariationGroup &group : groups) {
        fBuilder->BeginIndent(QStringLiteral("<rule>"));
        // The condition sets of a rule are alternatives, while the conditions within one set must
        // all hold. That is why records with equal substitutions can share a rule.
        for (const TVarConditions *conditions : group.fConditionsSet) {
            fBuilder->BeginIndent(QStringLiteral("<conditionset>"));
            for (int c = 0; c < conditions->Count(); ++c) {
                const TVarCondition *condition = (*conditions)[c];
                const TVariationAxis *axis = condition->Axis();
                if (!axis)
                    continue;
                // The model keeps user units, the document design units.
                const double minimum = axis->UserToDesignSpace(condition->MinValue());
                const double maximum = axis->UserToDesignSpace(condition->MaxValue());
                QString text = QStringLiteral("condition") + attribute(QStringLiteral("name"), axis->Names.DefaultName());
                // An end that lies on the axis limit, within the tolerance for conversion errors,
                // is left out. On an axis from 20 to 200 in design units, 120 to 200 gives
                // minimum="120" alone, 20 to 120 gives maximum="120" alone, and 20 to 200 gives
                // minimum="20".
                if (std::abs(minimum - axis->DesignSpaceMin()) > 1e-4)
                    text += attribute(QStringLiteral("minimum"), minimum);
                if (std::abs(maximum - axis->DesignSpaceMax()) > 1e-4)
                    text += attribute(QStringLiteral("maximum"), maximum);
                // A condition over the whole axis still names one end: the
                // document's readers refuse a condition with neither.
                else if (std::abs(minimum - axis->DesignSpaceMin()) <= 1e-4)
                    text += attribute(QStringLiteral("minimum"), minimum);
                fBuilder->Append(u'<' + text + QStringLiteral("/>"));
            }
            fBuilder->EndIndent(QStringLiteral("</conditionset>"));
        }
        for (int s = 0; s < group.fSubstitutions->Count(); ++s) {
            const TOpenTypeFeature *feature = (*group.fSubstitutions)[s]->FeatureTo();
            if (!feature)
                continue;
            for (int l = 0; l < feature->Lookups().Count(); ++l) {
                // A rule can swap one glyph for one other, so lookups of other kinds are passed
                // over.
                const auto *lookup = dynamic_cast<const TGSUBSingleLookup *>(feature->Lookups()[l]);
                if (!lookup)
                    continue;
                for (const auto &sub : lookup->SubTables()) {
                    const auto *single = static_cast<const TGSUBSingleLookupSub *>(sub.get());
                    for (int i = 0; i < single->Items().Count(); ++i) {
                        const TGSUBSimpleItem *item = single->Items()[i];
                        // For the same reason an item must have exactly one glyph class on each
                        // side.
                        if (item->Input().Count() != 1 || item->Output().Count() != 1)
                            continue;
                        const QList<int> &input = item->Input()[0]->Glyphs();
                        const QList<int> &output = item->Output()[0]->Glyphs();
                        // This check also makes the fallback to output[0] below valid.
                        if (output.isEmpty())
                            continue;
                        // Glyphs are paired by position, and inputs beyond the end of the output
                        // take its first glyph: a, b, c with x, y gives a to x, b to y and c to x.
                        // A single output glyph thus replaces every input.
                        for (qsizetype g = 0; g < input.size(); ++g)
                            fBuilder->Append(QStringLiteral("<sub%1%2/>")
                                                 .arg(attribute(QStringLiteral("name"), aFont[input[g]]->Name()),
                                                      attribute(QStringLiteral("with"),
                                                                aFont[output[g < output.size() ? g : 0]]->Name())));
                    }
                }
            }
        }
        fBuilder->EndIndent(QStringLiteral("</rule>"));
    }
    fBuilder->EndIndent(QStringLiteral("</rules>"));
}

// Lists the variable fonts to build from the sources, each with the axes it covers. The filename
// and the list of axes are left out when empty.
void TDesignSpaceExporter::writeVariableFonts(TFontContainer &aFont)
{
    const TVFVariableFonts &fonts = aFont.VariableFonts();
    if (fonts.Count() == 0)
        return;
    fBuilder->BeginIndent(QStringLiteral("<variable-fonts>"));
    for (int f = 0; f < fonts.Count(); ++f) {
        const TVFVariableFont &font = *fonts[f];
        QString text = attribute(QStringLiteral("name"), font.Name());
        if (!font.FileName().isEmpty())
            text += attribute(QStringLiteral("filename"), font.FileName());
        fBuilder->BeginIndent(QStringLiteral("<variable-font%1>").arg(text));
        if (font.Count() > 0) {
            fBuilder->BeginIndent(QStringLiteral("<axis-subsets>"));
            for (int s = 0; s < font.Count(); ++s) {
                const TVFSubset &subset = *font[s];
                QString line = attribute(QStringLiteral("name"), subset.Name());
                // A fixed user value pins the axis to one point, so the range attributes are not
                // written beside it. Otherwise each end and the default appear just when the
                // subset includes them.
                if (subset.Includes().Contains(siUserValue)) {
                    line += attribute(QStringLiteral("uservalue"), subset.UserValue());
                } else {
                    if (subset.Includes().Contains(siUserMinimum))
                        line += attribute(QStringLiteral("userminimum"), subset.UserMinimum());
                    if (subset.Includes().Contains(siUserMaximum))
                        line += attribute(QStringLiteral("usermaximum"), subset.UserMaximum());
                    if (subset.Includes().Contains(siUserDefault))
                        line += attribute(QStringLiteral("userdefault"), subset.UserDefault());
                }
                fBuilder->Append(QStringLiteral("<axis-subset%1/>").arg(line));
            }
            fBuilder->EndIndent(QStringLiteral("</axis-subsets>"));
        }
        fBuilder->EndIndent(QStringLiteral("</variable-font>"));
    }
    fBuilder->EndIndent(QStringLiteral("</variable-fonts>"));
}

// Writes the lib with up to three entries, or nothing when none applies. It depends on writeRules
// having run in the same pass.
void TDesignSpaceExporter::writeLib(TFontContainer &aFont)
{
    TExportBuilder lib(*fBuilder);
    // The same condition as in writeRules, which sets fRulesFeature just when there are
    // variations.
    if (aFont.GetFeatureSet().Variations().Count() > 0)
        lib.AddRulesFeature(fRulesFeature);
    lib.AddLocationItalic(aFont);
    lib.AddSkipExportGlyphs(aFont);
    if (lib.Count() == 0)
        return;
    fBuilder->BeginIndent(QStringLiteral("<lib>"));
    fBuilder->BeginIndent(QStringLiteral("<dict>"));
    lib.Store();
    fBuilder->EndIndent(QStringLiteral("</dict>"));
    fBuilder->EndIndent(QStringLiteral("</lib>"));
}

TDesignspaceExportThread::TDesignspaceExportThread(TFontContainer &aFontContainer, const QString &aFile)
    : TProgressThreadEx(QStringLiteral("TDesignspaceExportThread")),
      fExporter(std::make_unique<TDesignSpaceExporter>()), fFontContainer(aFontContainer), fFile(aFile)
{
    // The thread owns the exporter, so the captured this outlives every progress call.
    fExporter->SetOnProgress([this](const QString &aText, int aPercent) { ReportProgress(aText, aPercent); });
}

TDesignspaceExportThread::~TDesignspaceExportThread() = default;

// ExportToFile simply returns when aborted, so the abort is raised here to keep it from passing
// for a finished export.
void TDesignspaceExportThread::DoWork()
{
    fExporter->ExportToFile(fFontContainer, fFile);
    if (Aborted())
        RaiseAborted();
}

// Both have to be told: the base class for the check of Aborted() in DoWork, and the exporter
// because it tests its own flag between the parts of the document and between masters.
void TDesignspaceExportThread::Abort()
{
    TProgressThreadEx::Abort();
    fExporter->Abort();
}

} // namespace vt
