// The automation tools' dialogs and panel in the main window. The window's
// own document interface sits below the tools' library, so the program gives
// it an interface that adds their wizards, and puts the validation panel into
// the "Validation" dock.
#pragma once

#include "gui/shell/WindowDocumentUI.h"

#include <memory>

class QPrinter;

namespace vt {

namespace shell {
class TMainFormVeltrane;
}

class TProgramDocumentUI : public shell::TWindowDocumentUI {
public:
    using TWindowDocumentUI::TWindowDocumentUI;

    void ShowValidationWizard(TTrueTypeFontManager &aManager, const QString &aFileName) override;
    bool ShowAutoMetrics(TFontContainer &aFont, TAutoMetricsChoice &aChoice) override;
    // The designer on the copy; for automatic kerning it opens with its wizard.
    bool ShowOpenTypeDesigner(TTrueTypeFontManager &aManager, TOpenTypeFeatureSet &aFeatureSet,
                              bool aStartAutoKern) override;
    bool ShowTransform(int aSelectedCount, TFontContainer &aFont, TTransformChoice &aChoice) override;
    // The program dialogs of the main window's file and insert commands.
    bool ShowNewFont(TNewFontChoice &aChoice) override;
    bool ShowExportSettings(TTrueTypeFontManager &aManager, int aStyle) override;
    bool ShowAddCharacters(TFontContainer &aFont, int aCodepoint, QList<int> &aCodepoints) override;
    bool ImportRasterImage(const QString &aFileName, TRasterTraceOptions &aOptions, QImage &aImage) override;
    // The glyph and document dialogs.
    bool EditGlyphNames(TFontContainer &aFont, const TSelectedGlyphList &aSelection, bool aFreeEdit,
                        QList<int> &aGlyphs, QStringList &aNames) override;
    bool EditUVS(TFontContainer &aFont, TUniVarSequences &aSequences) override;
    bool ShowFontProperties(TFontContainer &aFont, const QString &aFileName, TFontPropertiesResult &aResult) override;
    bool ShowInsertGlyphs(TFontContainer &aFont, TInsertGlyphsChoice &aChoice) override;
    bool EditFormula(QString &aFormula) override;
    bool EditTags(TTagSettings &aTags) override;
    bool ShowPasteSpecial(bool aVariable, TPasteSpecialOptions &aOptions) override;
    bool ShowUsedBy(TFontContainer &aFont, const QList<int> &aGlyphs, int &aNewSelectedGlyph) override;
    bool SelectGlyphMembers(TFontContainer &aFont, const TGlyphMemberRequest &aRequest, QList<int> &aGlyphs) override;
    // The glyph picker in its colour style.
    bool SelectColorGlyphMembers(TFontContainer &aFont, TBaseLayerInstance &aLayer, QList<int> &aGlyphs) override;
    // The anchor dialogs of the glyph panels and glyph windows.
    bool AddAnchor(TOpenTypeFeatureSet &aFeatureSet, TGlyphContainer &aGlyph, int aX, int aY, TFontMaster &aMaster,
                   TAddAnchorResult &aResult) override;
    bool EditAnchor(int &aX, int &aY) override;
    bool ShowAnchorManager(TOpenTypeFeatureSet &aFeatureSet) override;
    // The font test, installation and printing dialogs.
    void ShowFontTest(const QString &aCaption, const QString &aFontName, bool aColorWarning) override;
    void ShowFontInstallWizard(TProjectHolder &aProject) override;
    bool ShowInstalledFonts(QList<TInstalledFontChoice> &aFonts) override;
    bool ShowPrintFont(bool aCanPrintSelection, TPrintFontChoice &aChoice) override;
    bool ShowPrintGlyph(bool aCanPrintSelection, TPrintGlyphOptions &aOptions) override;
    void PrintFontOverview(bool aPrintSelection, TFontContainer &aFont, const TSelectedGlyphList &aSelection,
                           const QString &aFileName) override;
    QPagedPaintDevice *BeginPrint(const QString &aJobTitle, int aDotsPerInch) override;
    void EndPrint() override;

private:
    std::shared_ptr<QPrinter> fPrinter;
};

// Installs the interface above and the validation panel; before any document
// opens.
void InstallAutomationTools(shell::TMainFormVeltrane &aWindow);

} // namespace vt
