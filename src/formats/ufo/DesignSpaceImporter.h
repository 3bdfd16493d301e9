// TDesignSpaceImporter: reads a designspace document (format 5.0 and its
// predecessors) into an empty font: axes with their maps and labels, the
// document labels as STAT values, named instances, every source UFO merged
// as a master (the one at the default location first), the lib keys of the
// outside tools, rules as feature variations and variable-font subsets.
#pragma once

#include "document/controller/SourceFormatThreads.h"
#include "formats/ufo/UFOXml.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <functional>
#include <memory>

namespace vt {

class TFontContainer;
class TSingleNameList;
class TStatAxisValue;
class TVarCoordinates;
class TVariationAxis;

class TDesignSpaceImporter : public TBaseXML {
public:
    TDesignSpaceImporter(TFontContainer &aFontContainer, const QString &aResource);

    void Import();
    // True stops the import between its steps and between sources.
    void SetOnCheckAbort(std::function<bool()> aEvent) { fOnCheckAbort = std::move(aEvent); }
    // Design units of a rule condition's bound, stored in user units: the
    // axis maps taken backwards.
    static double ConditionToUser(const TVariationAxis &aAxis, double aDesignValue);

private:
    bool aborted() const { return fOnCheckAbort && fOnCheckAbort(); }
    QString requiredAttribute(const QDomElement &aElement, const QString &aName) const;
    double requiredReal(const QDomElement &aElement, const QString &aName) const;
    void readLocalisedNames(const QDomElement &aParent, TSingleNameList &aNames) const;
    void readAxes(const QDomElement &aAxes);
    void readAxisLabels(const QDomElement &aLabels, TVariationAxis &aAxis);
    void readDocumentLabels(const QDomElement &aLabels);
    TStatAxisValue &addStatValue(const QDomElement &aLabel, int aFormat);
    void readLocation(const QDomElement &aParent, TVarCoordinates &aCoordinates) const;
    void readInstances(const QDomElement &aInstances);
    void readSources(const QDomElement &aSources);
    void importSource(const QDomElement &aSource);
    void readLib(const QDomElement &aLib);
    void readRules(const QDomElement &aRules);
    void readVariableFonts(const QDomElement &aFonts);
    void takeGlyphColours();

    TFontContainer &fFontContainer;
    QString fResource;
    int fSourceCount = 0;
    int fSourcesProcessed = 0;
    TBezierCurve fPreferredBezierCurve = bcQuadraticTTF;
    quint32 fRulesFeature;
    std::function<bool()> fOnCheckAbort;
};

class TDesignSpaceImporterThread final : public TSourceImportThread {
public:
    TDesignSpaceImporterThread(TFontContainer &aFontContainer, const QString &aFileName);
    ~TDesignSpaceImporterThread() override;
    void DoWork() override;

private:
    TFontContainer &fFontContainer;
    std::unique_ptr<TDesignSpaceImporter> fImporter;
};

} // namespace vt
