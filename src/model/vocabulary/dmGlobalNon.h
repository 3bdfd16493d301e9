// TdmGlobalNon: the reference-data module. It creates the process-wide
// reference instances (Unicode data, blocks, planes, scripts, mirroring pairs,
// Arabic joining types, font vendors and the glyph-name lists) and loads them
// once at start (InitFontData), each step on its own so that a missing or
// broken file leaves only its own structure empty, or lets the next copy in
// the data folders or the copy built into the program serve. It also keeps the preview text and the preview's feature
// selection. The splash creates it; it lives until the program ends.
#pragma once

#include "framework/KvcResourceGroupInline.h"
#include "framework/KvcResourceInline.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace vt {

class TFontVendors;
class TGlyphNames;
class TLegacyGlyphNameList;
class TOpenTypeFeatureTagRecList;
class TUnicodeArabicShapingEntries;
class TUnicodeBlocks;
class TUnicodeNames;
class TUnicodeOMPL;
class TUnicodePlanes;
class TUnicodeScripts;

class TdmGlobalNon : public QObject {
    Q_OBJECT
public:
    // Creates the owned objects and the process-wide instances; loads nothing.
    explicit TdmGlobalNon(QObject *AOwner = nullptr);
    ~TdmGlobalNon() override;

    // Loads everything. Never raises.
    void InitFontData();
    // Writes the preview text as UTF-8 to "preview.txt" in the per-user
    // settings folder, replacing the file only once the new one is complete.
    // Never raises; false when the text could not be written.
    bool SaveSettings();

    QStringList &PreviewText() { return fPreviewText; }
    TOpenTypeFeatureTagRecList &FeatureTags() { return *fFeatureTags; }

    // The files read at start and their subfolders.
    static QString UnicodeFolder() { return QStringLiteral("Unicode"); }

    // Called for each loading step that fails: its number, the file it reads
    // (the path when the file was found) and what went wrong. A required
    // file that is missing or gives no entries fails its step, and so does a
    // file that is there but unusable where the built-in copy then serves.
    std::function<void(int aStep, const QString &aFile, const QString &aMessage)> OnStepFailed;

    // Loads one copy of a reference file; returns the number of usable
    // entries it gave.
    using TLoadFile = std::function<int(const QString &aPath)>;

    // The built-in data.
    TkvcResourceGroupInline kvcrgiCodepages;
    TkvcResourceInline riVendors;
    TkvcResourceInline riOmpl;
    TkvcResourceInline kvcRIAGLFN;
    TkvcResourceInline riLegacyGlyphNames;

private:
    void RunStep(int aStep, const QString &aFile, const std::function<void()> &aAction);
    void StepFailed(int aStep, const QString &aFile, const QString &aMessage);
    void LoadBuiltIn();
    // Loads the first usable copy of the file in the data folders' order. A
    // copy that cannot be read, raises or gives no entries is reported and the
    // next one is read: a broken copy in the per-user folder must not hide the
    // good one beside the program. False when no copy served; the last one
    // read then leaves what it gave.
    bool LoadFirstUsable(int aStep, const QString &aFolder, const QString &aName, const TLoadFile &aLoad,
                         bool aBuiltInFollows);

    QStringList fPreviewText;
    std::unique_ptr<TOpenTypeFeatureTagRecList> fFeatureTags;

    std::unique_ptr<TUnicodeOMPL> fUnicodeMirroring;
    std::unique_ptr<TUnicodeArabicShapingEntries> fArabicShaping;
    std::unique_ptr<TUnicodeScripts> fUnicodeScripts;
    std::unique_ptr<TUnicodeNames> fUnicodeNames;
    std::unique_ptr<TUnicodeBlocks> fUnicodeBlocks;
    std::unique_ptr<TUnicodePlanes> fUnicodePlanes;
    std::unique_ptr<TFontVendors> fFontVendors;
    std::unique_ptr<TGlyphNames> fGlyphList;
    std::unique_ptr<TLegacyGlyphNameList> fLegacyGlyphNames;
    std::unique_ptr<TGlyphNames> fGlyphNames;
};

// The module's instance while it exists.
extern TdmGlobalNon *dmGlobalNon;

// Creates the module with the given owner and loads the reference data: the
// splash's step for this module. Each failed step is written to the standard
// error output and kept as an information value of problem reports
// ("TdmGlobalNon.InitFontData").
void CreateGlobalNonDataModule(QObject *aOwner);

} // namespace vt
