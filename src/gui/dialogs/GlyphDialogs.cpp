/*
 * Runs the glyph and document dialogs, one function per dialog, all on the same path: make the
 * form, fill it, run it modally, and after OK collect the result. A dialog left in any other way
 * returns false before the collecting step, so the caller's result arguments are not written here.
 * Functions whose form needs the program settings also return false, without showing a dialog,
 * when AppSettings gives none; a caller can't tell this from a cancel.
 */
#include "gui/dialogs/GlyphDialogs.h"

#include "gui/dialogs/FontPropertiesForm.h"
#include "gui/dialogs/FormulaForm.h"
#include "gui/dialogs/GlyphNameForm.h"
#include "gui/dialogs/InsertGlyphsForm.h"
#include "gui/dialogs/PasteSpecialForm.h"
#include "gui/dialogs/SelectCompositeGlyphMemberForm.h"
#include "gui/dialogs/TagsForm.h"
#include "gui/dialogs/UVSForm.h"
#include "gui/dialogs/UsedByForm.h"
#include "gui/shell/ApplicationSettings.h"

namespace vt::dialogs {

// Covers the forms that have a registration function of their own; a form that gains one needs its
// call added here.
void RegisterGlyphDialogSnippets()
{
    RegisterGlyphNameSnippets();
    RegisterUVSSnippets();
    RegisterInsertGlyphsSnippets();
    RegisterFormulaSnippets();
}

bool EditGlyphNames(QWidget *aOwner, TFontContainer &aFont, const TSelectedGlyphList &aSelection, bool aFreeEdit,
                    QList<int> &aGlyphs, QStringList &aNames)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    auto form = MakeForm<TGlyphNameForm>(aOwner, *settings);
    form->Initialize(aFont, aSelection, aFreeEdit);
    if (form->exec() != QDialog::Accepted)
        return false;
    // Finalize stores the search histories and options in the settings, so a cancelled dialog
    // leaves them as they were. The lists filled next hold only glyphs whose name differs, and
    // both are empty when OK was pressed without a change.
    form->Finalize();
    form->GetNewGlyphNames(aGlyphs, aNames);
    return true;
}

bool ShowFontProperties(QWidget *aOwner, TFontContainer &aFont, const QString &aFileName,
                        TFontPropertiesResult &aResult)
{
    auto form = MakeForm<TFontPropertiesForm>(aOwner, aFont, aFileName);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize();
    aResult = form->Result();
    return true;
}

bool ShowInsertGlyphs(QWidget *aOwner, TFontContainer &aFont, TInsertGlyphsChoice &aChoice)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    auto form = MakeForm<TFormInsertGlyphs>(aOwner, aFont, *settings);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize(aChoice);
    return true;
}

// aFormula is both the text offered and the result. After OK it is not empty, because
// TFormulaForm::accept refuses an empty text.
bool EditFormula(QWidget *aOwner, QString &aFormula)
{
    auto form = MakeForm<TFormulaForm>(aOwner);
    form->SetFormula(aFormula);
    if (form->exec() != QDialog::Accepted)
        return false;
    aFormula = form->Formula();
    return true;
}

bool ShowUsedBy(QWidget *aOwner, TFontContainer &aFont, const QList<int> &aGlyphs, int &aNewSelectedGlyph)
{
    auto form = MakeForm<TUsedByForm>(aOwner, aFont);
    form->Initialize(aGlyphs);
    if (form->exec() != QDialog::Accepted)
        return false;
    aNewSelectedGlyph = form->NewSelectedGlyph();
    return true;
}

bool SelectGlyphMembers(QWidget *aOwner, TFontContainer &aFont, const TGlyphMemberRequest &aRequest,
                        QList<int> &aGlyphs)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    // Without fOwned the picker gets no owner widget, whatever aOwner is.
    auto form = MakeForm<TSelectCompositeGlyphMemberForm>(aRequest.fOwned ? aOwner : nullptr, aFont, aRequest,
                                                          *settings);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize();
    form->GetMultiGlyphSelection(aGlyphs);
    return true;
}

bool EditTags(QWidget *aOwner, TTagSettings &aTags)
{
    auto form = MakeForm<TTagsForm>(aOwner);
    form->Initialize(aTags);
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize(aTags);
    return true;
}

bool ShowPasteSpecial(QWidget *aOwner, TPasteSpecialOptions &aOptions)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    auto form = MakeForm<TPasteSpecialForm>(aOwner, *settings);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize();
    // The choices are read one by one into the caller's record; only these four fields are
    // written.
    aOptions.fDestination = form->GetPasteDestination();
    aOptions.fGlyphPropertyFlags = form->GetPasteGlyphOption();
    aOptions.fMetricsPropertyFlags = form->GetPasteMetricsOption();
    aOptions.fCharacterPropertyFlag = form->GetPasteCharacterOption();
    return true;
}

bool EditUVS(QWidget *aOwner, TDocumentUI &aUI, TFontContainer &aFont, TUniVarSequences &aSequences)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    auto form = MakeForm<TUVSForm>(aOwner, aFont, *settings);
    // The form's file dialogs are passed on to aUI. The lambdas hold it by reference, so aUI must
    // stay alive as long as the form can call them. They are set before Initialize and exec, so
    // that they are in place whenever the form runs.
    form->OnOpenFile = [&aUI](const TOpenFileRequest &aRequest, QString &aFileName) {
        return aUI.OpenFile(aRequest, aFileName);
    };
    form->OnSaveFile = [&aUI](const TSaveFileRequest &aRequest, QString &aFileName) {
        return aUI.SaveFile(aRequest, aFileName);
    };
    // The form works on its own sequences: they are loaded before Initialize and assigned back
    // only after OK and Finalize, so a cancel leaves aSequences alone.
    form->UniVarSequences().Assign(aSequences);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize();
    aSequences.Assign(form->UniVarSequences());
    return true;
}

} // namespace vt::dialogs
