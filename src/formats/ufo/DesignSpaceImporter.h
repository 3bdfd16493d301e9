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
    QString requiredAttribute(const TXmlElement &aElement, const QString &aName) const;
    double requiredReal(const TXmlElement &aElement, const QString &aName) const;
    void readLocalisedNames(const TXmlElement &aParent, TSingleNameList &aNames) const;
    void readAxes(const TXmlElement &aAxes);
    void readAxisLabels(const TXmlElement &aLabels, TVariationAxis &aAxis);
    void readDocumentLabels(const TXmlElement &aLabels);
    TStatAxisValue &addStatValue(const TXmlElement &aLabel, int aFormat);
    void readLocation(const TXmlElement &aParent, TVarCoordinates &aCoordinates) const;
    void readInstances(const TXmlElement &aInstances);
    void readSources(const TXmlElement &aSources);
    void importSource(const TXmlElement &aSource);
    void readLib(const TXmlElement &aLib);
    void readRules(const TXmlElement &aRules);
    void readVariableFonts(const TXmlElement &aFonts);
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
