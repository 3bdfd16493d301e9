// TDesignSpaceExporter: writes a variable font as a designspace document
// (format 5.0) and, in the folder "masters" beside it, one UFO per master;
// each takes the place of the former one only once all are written whole.
// The document holds the axes with labels and maps, the labels spanning
// several axes, sources, instances, the substitution rules from the feature
// variations, the variable-font subsets and a small lib.
#pragma once

#include "framework/threading.progressthread.h"
#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TFontContainer;
class TOpenTypeFeatureVariationList;
class TSingleNameList;
class TStatAxisValue;
class TStatAxisValues;
class TVariationAxis;
class TVarConditions;
class TVarFeatureSubstitutions;

// The lib keys of the outside tools a designspace document serves.
namespace DesignSpaceLib {
extern const QString kFeatureWriters;     // the UFO compiler's feature-writer list
extern const QString kAdditionalLocations; // the STAT builder's additional locations
extern const QString kFeatureVarsTag;      // the variable-font builder's feature-variations tag
extern const QString kSkipExportGlyphs;
inline constexpr quint32 kRvrn = TagSignature('r', 'v', 'r', 'n');
inline constexpr quint32 kRclt = TagSignature('r', 'c', 'l', 't');
// "0.##########" with "." whatever the locale.
QString Number(double aValue);
} // namespace DesignSpaceLib

// Lines at an indent of two blanks per level, joined by CR LF.
class TStringBuilderEx : public TObjectEx {
public:
    void Append(const QString &aText);
    void BeginIndent(const QString &aText);
    void EndIndent(const QString &aText);
    // One element per localized entry besides the default one.
    void ExportLocalisedNames(const QString &aElement, const TSingleNameList &aNames);
    void ExportLabelnames(const TSingleNameList &aNames) { ExportLocalisedNames(QStringLiteral("labelname"), aNames); }
    // Saved as UTF-8 without byte-order mark, no line break after the last line.
    QString Text() const { return fLines.join(QStringLiteral("\r\n")); }

private:
    QStringList fLines;
    int fIndent = 0;
};

// One part of the document the builder writes in list order.
class TFontInfoBase : public TObjectEx {
public:
    explicit TFontInfoBase(TStringBuilderEx &aBuilder) : fBuilder(aBuilder) {}
    virtual void ExportValue() = 0;

protected:
    TStringBuilderEx &fBuilder;
};

class TExportBuilder : public TObjectEx {
public:
    explicit TExportBuilder(TStringBuilderEx &aBuilder) : fBuilder(aBuilder) {}
    int Count() const { return int(fItems.size()); }
    void AddLabels(const TStatAxisValues &aValues, const TVariationAxis &aAxis);
    void AddLabels4(TFontContainer &aFont);
    void AddRulesFeature(quint32 aTag);
    void AddLocationItalic(TFontContainer &aFont);
    void AddSkipExportGlyphs(TFontContainer &aFont);
    void Store();

private:
    TStringBuilderEx &fBuilder;
    std::vector<std::unique_ptr<TFontInfoBase>> fItems;
};

// Feature variation records with equal substitutions, as one rule with the
// records' condition sets.
struct TVariationGroup {
    const TVarFeatureSubstitutions *fSubstitutions = nullptr;
    QList<const TVarConditions *> fConditionsSet;
};

class TVariationGroups : public std::vector<TVariationGroup> {
public:
    void BuildGroups(const TOpenTypeFeatureVariationList &aVariations);
};

// The UFO file name of a master: characters a UFO name refuses and a
// leading "." become "_", and names equal but for case get 1, 2, ... before
// ".ufo", so that no master leaves the folder or overwrites another.
QStringList DesignSpaceMasterFileNames(const QStringList &aMasterNames);

class TDesignSpaceExporter : public TObjectEx {
public:
    using TProgress = std::function<void(const QString &, int)>;

    void Abort() { fAbort = true; }
    void SetOnProgress(TProgress aEvent) { fOnProgress = std::move(aEvent); }
    void ExportToFile(TFontContainer &aFontContainer, const QString &aFile);

private:
    void report(const QString &aText, int aPercent);
    void buildDocument(TFontContainer &aFont, const QStringList &aMasterFiles);
    void writeAxes(TFontContainer &aFont);
    void writeLabels(TFontContainer &aFont);
    void writeSources(TFontContainer &aFont, const QStringList &aMasterFiles);
    void writeInstances(TFontContainer &aFont);
    void writeLocation(TFontContainer &aFont, const QList<float> &aCoordinates);
    void writeRules(TFontContainer &aFont);
    void writeVariableFonts(TFontContainer &aFont);
    void writeLib(TFontContainer &aFont);

    TFontContainer *fFontContainer = nullptr;
    std::unique_ptr<TStringBuilderEx> fBuilder;
    std::atomic<bool> fAbort{false};
    TProgress fOnProgress;
    int fMasterCount = 0;
    int fMasterIndex = -1;
    quint32 fRulesFeature = 0;
};

class TDesignspaceExportThread final : public TProgressThreadEx {
public:
    TDesignspaceExportThread(TFontContainer &aFontContainer, const QString &aFile);
    ~TDesignspaceExportThread() override;
    void DoWork() override;
    void Abort() override;

private:
    std::unique_ptr<TDesignSpaceExporter> fExporter;
    TFontContainer &fFontContainer;
    QString fFile;
};

} // namespace vt
