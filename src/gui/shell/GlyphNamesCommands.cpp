// Tools > Glyph Names and Tools > Convert Font, and the glyph properties
// panel's two auto-complete buttons: a code point from the glyph's name, a
// name from its code points. Each change is one undo step of the document
// controller.
#include "gui/shell/GlyphNamesCommands.h"

#include "document/FontContainer.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "framework/ValueFormat.h"
#include "framework/localization/LanguageManager.h"
#include "gui/shell/MainFrm.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <QMenu>

namespace vt::shell {

namespace {

const TSnippetRec SSymbolQuestion{
    QStringLiteral("MainForm.ConvertToSymbolQuestion"),
    QStringLiteral("The symbol font format is legacy, and only the first 224 characters will be accessible, so better "
                   "avoid it. Besides you can add icons, symbols, and emoji to Unicode fonts. Do you want to continue "
                   "anyway?")};
const TSnippetRec SNoNameForSymbolFonts{QStringLiteral("MainForm.GenerateNameSymbolFont"),
                                        QStringLiteral("Generate glyph name does not work with Symbol fonts")};

} // namespace

void RegisterGlyphNamesSnippets()
{
    RegisterSnippet(SSymbolQuestion);
    RegisterSnippet(SNoNameForSymbolFonts);
}

QString CodePointTextOfName(const QString &aName)
{
    const qint32 codePoint = SingleCodePointOfName(aName);
    // A negative number, or a surrogate such as 0xD800, which is no Unicode scalar, gives the
    // empty string that FramePropertiesGenerateCodePoint takes as nothing to apply.
    return codePoint >= 0 && IsUnicodeScalar(codePoint) ? IntToDisplayStr(codePoint) : QString();
}

QString GeneratedGlyphName(TFontContainer &aFont, int aGlyphIndex, const QString &aName, const QString &aCodePoints)
{
    TCharacterSelection codePoints;
    try {
        codePoints.AssignCharactersEx(aCodePoints);
    } catch (const ECharacterSelectionException &) {
        // Returning the old name lets FramePropertiesGenerateName carry on without a special case:
        // it passes on the name the field already holds.
        return aName;
    }
    // Code points win over the glyph index, so even glyph 0 is named after its code point when it
    // has one. Of several, only the item at index 0 counts: with three code points the name comes
    // from Items(0) and the other two are ignored.
    if (!codePoints.IsEmpty())
        return GlyphNameForCodePoint(qint32(codePoints.Items(0)));
    return aGlyphIndex == 0 ? QStringLiteral(".notdef") : aFont.GenerateGlyphNameBasic(aGlyphIndex);
}

void TMainFormVeltrane::CreateGlyphNameCommands(QMenu &aTools)
{
    QMenu *names = aTools.addMenu(QStringLiteral("Glyph &Names"));
    names->setObjectName(QStringLiteral("miToolsGlyphNames"));
    AddCommand(*names, "miToolsGlyphNamesClear", "&Clear", {},
               OnActiveDocument([](IFrameFont &aFrame) { aFrame.FontManager().ClearGlyphNames(); }));
    AddCommand(*names, "miToolsGlyphNamesGenerate", "&Generate", {},
               OnActiveDocument([](IFrameFont &aFrame) { aFrame.FontManager().GenerateGlyphNames(); }));
    // Both items share one handler and differ only in the flag given to ChangeGlyphNames. It is
    // captured by value because the loop variable is gone by the time the menu item is used.
    for (auto [name, caption, freeEdit] : {std::tuple{"miToolsGlyphNamesEdit", "&Edit...", true},
                                           std::tuple{"miToolsGlyphNamesSearchReplace", "&Find and Replace...", false}})
        AddCommand(*names, name, caption, {}, OnActiveDocument([freeEdit](IFrameFont &aFrame) {
                       aFrame.SyncNeeded();
                       aFrame.FontManager().ChangeGlyphNames(freeEdit);
                   }));
    QMenu *convert = aTools.addMenu(QStringLiteral("Con&vert Font"));
    convert->setObjectName(QStringLiteral("miToolsConvertFont"));
    AddCommand(*convert, "miToolsConvertFontToUnicode", "Convert to &Unicode Font", {}, [this] {
        // Tested on each click, since the active form can change after the menu is built.
        if (!fActiveFormInfo.IsFont())
            return;
        fActiveFormInfo.FrameFont()->FontManager().ConvertToUnicode();
        UpdateMenuAndToolWindows({mcMenu});
    });
    AddCommand(*convert, "miToolsConvertFontToSymbol", "Convert to &Symbol Font", {}, [this] {
        // The font test comes first and short-circuits, so the question appears only when there is
        // a font to convert.
        if (!fActiveFormInfo.IsFont() ||
            DocumentUI().Ask(SnippetText(SSymbolQuestion), {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TMsgDlgBtn::mbNo)
            return;
        fActiveFormInfo.FrameFont()->FontManager().ConvertToSymbol();
        UpdateMenuAndToolWindows({mcMenu});
    });
}

void TMainFormVeltrane::FramePropertiesGenerateCodePoint(TGlyphPropertyFields &aFields)
{
    IFrameFont *document = fActiveFormInfo.ActiveDocument();
    if (!document)
        return;
    TCommandBracket bracket(*this);
    TTrueTypeFontManager &manager = document->FontManager();
    // Symbol fonts and an absent glyph (index -1) end here silently, while
    // FramePropertiesGenerateName shows an error for a symbol font.
    if (manager.FontContainer().IsSymbol() || aFields.GlyphIndex < 0)
        return;
    const QString name = aFields.Name();
    // Glyph 0 under its standard name gets no code point: the field is emptied through the
    // callback, and no change goes through the manager.
    if (aFields.GlyphIndex == 0 && name == QLatin1String(".notdef")) {
        aFields.SetCodePoints(QString());
        return;
    }
    const QString codePoint = CodePointTextOfName(name);
    if (codePoint.isEmpty())
        return;
    // The action takes no glyph index, so the panel's glyph has to be made the single selection
    // before it runs.
    manager.SelectedGlyphList().SelectSingleGlyph(aFields.GlyphIndex);
    manager.ActionGlyphCodepointsChange(codePoint);
}

void TMainFormVeltrane::FramePropertiesGenerateName(TGlyphPropertyFields &aFields)
{
    IFrameFont *document = fActiveFormInfo.ActiveDocument();
    if (!document || aFields.GlyphIndex < 0)
        return;
    TTrueTypeFontManager &manager = document->FontManager();
    if (manager.FontContainer().IsSymbol()) {
        DocumentUI().ShowError(SnippetText(SNoNameForSymbolFonts));
        return;
    }
    QString name;
    {
        // This scope ends the bracket once the name is computed, before the selection and the
        // property change; FramePropertiesGenerateCodePoint instead holds its bracket until it
        // returns.
        TCommandBracket bracket(*this);
        name = GeneratedGlyphName(manager.FontContainer(), aFields.GlyphIndex, aFields.Name(), aFields.CodePoints());
    }
    manager.SelectedGlyphList().SelectSingleGlyph(aFields.GlyphIndex);
    manager.ActionGlyphPropertyChange(gpName, name);
}

} // namespace vt::shell
