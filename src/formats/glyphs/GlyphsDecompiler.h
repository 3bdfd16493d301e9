// TGlyphsDecompiler: writes a font as a Glyphs 3 source file. It works on a
// private copy of the font, builds the value tree of GlyphsStorage.h (font
// properties, axes, masters, instances, glyphs with their layers, anchors
// and shapes, and the features as feature code) and saves it printed.
// TGlyphsExportThread runs it under the progress dialog.
#pragma once

#include "formats/glyphs/GlyphsStorage.h"
#include "framework/threading.progressthread.h"
#include "sfnt/io/BaseExporter.h"

#include <memory>

namespace vt {

class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class TGlyphLayerMaster;

class TGlyphsDictionaryRoot final : public TGlyphsDictionaryBase {
public:
    // Everything before the masters: version, dates, names, parameters,
    // axes, metrics and properties.
    void DecomposeFont(TFontContainer &aFont);
    void AddFeatureData(TFontContainer &aFont);
};

class TGlyphsDictionaryMaster final : public TGlyphsDictionaryBase {
public:
    void Decompose(TFontContainer &aFont, const TFontMaster &aMaster);
};

class TGlyphsDictionaryInstance final : public TGlyphsDictionaryBase {
public:
    void Decompose(TFontContainer &aFont, int aIndex);
};

class TGlyphsDictionaryGlyph final : public TGlyphsDictionaryBase {
public:
    void Decompose(TFontContainer &aFont, TGlyphContainer &aGlyph);
};

class TGlyphsDictionaryLayer final : public TGlyphsDictionaryBase {
public:
    void Decompose(TFontContainer &aFont, TGlyphContainer &aGlyph, TGlyphLayerMaster &aLayer);

private:
    void addAnchors(TFontContainer &aFont, TGlyphContainer &aGlyph, const TFontMaster &aMaster);
    void addShapes(TGlyphLayerMaster &aLayer);
};

class TGlyphsDecompiler final : public TBaseExporter {
public:
    // Nothing once an abort was requested; otherwise no file is made or
    // changed when the abort comes during the export.
    void ExportToFile(TFontContainer &aFontContainer, const QString &aFileName);
};

class TGlyphsExportThread final : public TProgressThreadEx {
public:
    TGlyphsExportThread(TFontContainer &aFontContainer, const QString &aFile);
    ~TGlyphsExportThread() override;
    void DoWork() override;
    void Abort() override;

private:
    std::unique_ptr<TGlyphsDecompiler> fExporter;
    TFontContainer &fFontContainer;
    QString fFile;
};

void InitializeGlyphsExportUnit();
void FinalizeGlyphsExportUnit();

} // namespace vt
