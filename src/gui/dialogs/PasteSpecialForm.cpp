/*
 * Builds the dialog that picks where pasted glyph data goes and which parts of it are taken, and
 * turns the answers into the flags a paste works with. The constructor creates and wires the
 * controls, Initialize fills them from the application settings, and Finalize writes them back.
 * The Get methods read the controls, not the settings, so they give the current choice whether or
 * not Finalize has run. Initialize has to come first, because a newly built dialog has no radio
 * button checked.
 */
#include "gui/dialogs/PasteSpecialForm.h"

#include "gui/dialogs/DialogButtons.h"
#include "gui/shell/ApplicationSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt::dialogs {

TPasteSpecialForm::TPasteSpecialForm(QWidget *aOwner, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fSettings(aSettings)
{
    setObjectName(QStringLiteral("PasteSpecialForm"));
    setWindowTitle(QStringLiteral("Paste Special"));
    auto *layout = new QVBoxLayout(this);
    // Each box gets a parent here, and that parent deletes it, so the form needs no cleanup of its
    // own.
    auto check = [](QWidget *aParent, const char *aName, const char *aCaption) {
        auto *box = new QCheckBox(QLatin1String(aCaption), aParent);
        box->setObjectName(QLatin1String(aName));
        return box;
    };
    // Radio buttons with the same parent exclude each other, so the parent passed here also
    // decides the group.
    auto radio = [](QWidget *aParent, const char *aName, const char *aCaption) {
        auto *button = new QRadioButton(QLatin1String(aCaption), aParent);
        button->setObjectName(QLatin1String(aName));
        return button;
    };

    auto *destination = new QGroupBox(QStringLiteral(" &Destination "), this);
    auto *dest = new QGridLayout(destination);
    rbDestSelected = radio(destination, "rbDestSelected", "&Selected glyphs");
    rbDestGlyphName = radio(destination, "rbDestGlyphName", "&Glyphs with same name");
    cbAddNonMatching = check(destination, "cbAddNonMatching", "Add non-matching");
    rbDestNewGlyphs = radio(destination, "rbDestNewGlyphs", "Ne&w glyphs");
    cbIgnoreMatching = check(destination, "cbIgnoreMatching", "Ignore matching");
    dest->addWidget(rbDestSelected, 0, 0);
    dest->addWidget(rbDestGlyphName, 1, 0);
    dest->addWidget(cbAddNonMatching, 1, 1);
    dest->addWidget(rbDestNewGlyphs, 2, 0);
    dest->addWidget(cbIgnoreMatching, 2, 1);
    layout->addWidget(destination);

    auto *data = new QGroupBox(QStringLiteral(" &Data "), this);
    auto *rows = new QVBoxLayout(data);
    cbGlyphName = check(data, "cbGlyphName", "Glyph &name");
    cbCodePoints = check(data, "cbCodePoints", "Co&de-points");
    // The panel does two jobs: UpdateEnabling switches the whole row through it, and as parent of
    // the three radio buttons it keeps them a group of their own, apart from the destination
    // buttons.
    pnlCodePoints = new QWidget(data);
    pnlCodePoints->setObjectName(QStringLiteral("pnlCodePoints"));
    auto *codePoints = new QHBoxLayout(pnlCodePoints);
    rbCodePointsKeep = radio(pnlCodePoints, "rbCodePointsKeep", "Keep same code-points");
    rbCodePointsOverrule = radio(pnlCodePoints, "rbCodePointsOverrule", "Overrule same code-points");
    rbCodePointsAdd = radio(pnlCodePoints, "rbCodePointsAdd", "Add code-points");
    for (QRadioButton *button : {rbCodePointsKeep, rbCodePointsOverrule, rbCodePointsAdd})
        codePoints->addWidget(button);
    cbColorOutlines = check(data, "cbColorOutlines", "&Color (COLR, SVG)");
    cbNoteTagExport = check(data, "cbNoteTagExport", "Note, tag, and &export");
    cbGlyphOTType = check(data, "cbGlyphOTType", "O&T Class (base, ligature, mark)");
    cbMask = check(data, "cbMask", "Mas&k");
    cbOutline = check(data, "cbOutline", "&Outline");
    cbOutlineDecompose = check(data, "cbOutlineDecompose", "Decompose composites");
    cbMetrics = check(data, "cbMetrics", "&Metrics");
    pnlMetrics = new QWidget(data);
    pnlMetrics->setObjectName(QStringLiteral("pnlMetrics"));
    auto *metrics = new QHBoxLayout(pnlMetrics);
    // The order of this table is the order of the bits in PasteSpecialMetricsOption and of the
    // values cast to TMetricsPropertyFlag. Moving an entry would change the meaning of settings
    // already stored.
    const char *metricNames[7][2] = {{"cbLSB", "LSB"}, {"cbRSB", "RSB"}, {"cbAW", "AW"}, {"cbTSB", "TSB"},
                                     {"cbBSB", "BSB"}, {"cbAH", "AH"},   {"cbORG", "ORG"}};
    for (int i = 0; i < 7; ++i) {
        cbMetric[i] = check(pnlMetrics, metricNames[i][0], metricNames[i][1]);
        metrics->addWidget(cbMetric[i]);
    }
    // The box is hidden but not removed: the loops over cbMetric still load, store and report it,
    // so its stored bit survives a round through the dialog.
    cbMetric[mpORG]->hide();
    cbAnchors = check(data, "cbAnchors", "&Anchors");
    cbExpressions = check(data, "cbExpressions", "E&xpressions");
    cbAllLayers = check(data, "cbAllLayers", "All &layers");
    auto *outline = new QHBoxLayout;
    outline->addWidget(cbOutline);
    outline->addWidget(cbOutlineDecompose);
    outline->addStretch(1);
    rows->addWidget(cbGlyphName);
    rows->addWidget(cbCodePoints);
    rows->addWidget(pnlCodePoints);
    for (QCheckBox *box : {cbColorOutlines, cbNoteTagExport, cbGlyphOTType, cbMask})
        rows->addWidget(box);
    rows->addLayout(outline);
    rows->addWidget(cbMetrics);
    rows->addWidget(pnlMetrics);
    for (QCheckBox *box : {cbAnchors, cbExpressions, cbAllLayers})
        rows->addWidget(box);
    layout->addWidget(data);
    AddDialogButtons(*this, *layout, 174, QStringLiteral("OK"), QStringLiteral("Cancel"));

    // Choosing another destination emits toggled twice, once for the button going off and once for
    // the one going on. That is harmless, since UpdateEnabling derives everything afresh from the
    // current checks.
    for (QRadioButton *button : {rbDestSelected, rbDestGlyphName, rbDestNewGlyphs})
        connect(button, &QRadioButton::toggled, this, &TPasteSpecialForm::UpdateEnabling);
    for (QCheckBox *box : {cbCodePoints, cbMetrics, cbOutline})
        connect(box, &QCheckBox::toggled, this, &TPasteSpecialForm::UpdateEnabling);
}

// Changes only what can be operated, not what is checked. A disabled box keeps its check mark, so
// code that reads a dependent box must also test the control it depends on.
void TPasteSpecialForm::UpdateEnabling()
{
    cbAddNonMatching->setEnabled(rbDestGlyphName->isChecked());
    cbIgnoreMatching->setEnabled(rbDestNewGlyphs->isChecked());
    pnlCodePoints->setEnabled(cbCodePoints->isChecked());
    pnlMetrics->setEnabled(cbMetrics->isChecked());
    cbOutlineDecompose->setEnabled(cbOutline->isChecked());
}

void TPasteSpecialForm::Initialize()
{
    const shell::TAppSettings &s = fSettings;
    // One number holds both the radio button and its dependent box: 1 and 2 are same name without
    // and with "Add non-matching", 3 and 4 are new glyphs without and with "Ignore matching". Any
    // other value shows as selected glyphs and is written back as 0 by Finalize.
    switch (s.PasteSpecialDestination) {
    case 1:
    case 2:
        rbDestGlyphName->setChecked(true);
        break;
    case 3:
    case 4:
        rbDestNewGlyphs->setChecked(true);
        break;
    default:
        rbDestSelected->setChecked(true);
        break;
    }
    cbAddNonMatching->setChecked(s.PasteSpecialDestination == 2);
    cbIgnoreMatching->setChecked(s.PasteSpecialDestination == 4);
    cbGlyphName->setChecked(s.PasteSpecialGlyphName);
    cbNoteTagExport->setChecked(s.PasteSpecialNoteTagExport);
    cbGlyphOTType->setChecked(s.PasteSpecialGlyphOTType);
    cbExpressions->setChecked(s.PasteSpecialExpressions);
    cbColorOutlines->setChecked(s.PasteSpecialColorOutlines);
    cbCodePoints->setChecked(s.PasteSpecialCodepoints);
    cbAllLayers->setChecked(s.PasteSpecialAllLayers);
    cbOutline->setChecked(s.PasteSpecialOutlineData);
    cbOutlineDecompose->setChecked(s.PasteSpecialOutlineDecompose);
    cbMetrics->setChecked(s.PasteSpecialMetrics);
    cbMask->setChecked(s.PasteSpecialMask);
    cbAnchors->setChecked(s.PasteSpecialAnchors);
    (s.PasteSpecialCodepointsOption == 1   ? rbCodePointsOverrule
     : s.PasteSpecialCodepointsOption == 2 ? rbCodePointsAdd
                                           : rbCodePointsKeep)
        ->setChecked(true);
    // Bit i belongs to box i: a stored 5 has bits 0 and 2 set and checks LSB and AW. Bits above
    // the seventh are ignored here and lost when Finalize rebuilds the number.
    for (int i = 0; i < 7; ++i)
        cbMetric[i]->setChecked((s.PasteSpecialMetricsOption >> i) & 1);
    // toggled is emitted only when a check really changes, so this call settles the enabling
    // without relying on which of the lines above caused a signal.
    UpdateEnabling();
}

// Nothing else in the form writes to the settings, so until this runs the choices exist only in
// the controls.
void TPasteSpecialForm::Finalize()
{
    shell::TAppSettings &s = fSettings;
    // A dependent box counts only under its own radio button. "Add non-matching" left checked
    // while new glyphs are chosen is dropped: the result is 3 or 4, and the next Initialize clears
    // that box.
    s.PasteSpecialDestination = rbDestGlyphName->isChecked()   ? (cbAddNonMatching->isChecked() ? 2 : 1)
                                : rbDestNewGlyphs->isChecked() ? (cbIgnoreMatching->isChecked() ? 4 : 3)
                                                               : 0;
    s.PasteSpecialGlyphName = cbGlyphName->isChecked();
    s.PasteSpecialNoteTagExport = cbNoteTagExport->isChecked();
    s.PasteSpecialGlyphOTType = cbGlyphOTType->isChecked();
    s.PasteSpecialExpressions = cbExpressions->isChecked();
    s.PasteSpecialColorOutlines = cbColorOutlines->isChecked();
    s.PasteSpecialCodepoints = cbCodePoints->isChecked();
    s.PasteSpecialAllLayers = cbAllLayers->isChecked();
    s.PasteSpecialOutlineData = cbOutline->isChecked();
    s.PasteSpecialOutlineDecompose = cbOutlineDecompose->isChecked();
    s.PasteSpecialMetrics = cbMetrics->isChecked();
    s.PasteSpecialMask = cbMask->isChecked();
    s.PasteSpecialAnchors = cbAnchors->isChecked();
    // Keep is the fallback in both directions: Initialize shows any stored value other than 1 or 2
    // as keep, and it is then stored as 0.
    s.PasteSpecialCodepointsOption = rbCodePointsOverrule->isChecked() ? 1 : rbCodePointsAdd->isChecked() ? 2 : 0;
    // The boxes themselves are remembered even while "Metrics" is off.
    qint32 metrics = 0;
    // With only RSB and AH checked this gives 2 + 32 = 34.
    for (int i = 0; i < 7; ++i)
        if (cbMetric[i]->isChecked())
            metrics |= 1 << i;
    s.PasteSpecialMetricsOption = metrics;
}

// Makes the same decision as the destination number in Finalize, but as an enum value; a new
// destination has to be added to both and to the switch in Initialize.
TPasteDestination TPasteSpecialForm::GetPasteDestination() const
{
    if (rbDestGlyphName->isChecked())
        return cbAddNonMatching->isChecked() ? pdGlyphsSameNameAndNonMatching : pdGlyphsSameName;
    if (rbDestNewGlyphs->isChecked())
        return cbIgnoreMatching->isChecked() ? pdNewGlyphsAndIgnoreMatching : pdNewGlyphs;
    return pdSelection;
}

TGlyphPropertyFlags TPasteSpecialForm::GetPasteGlyphOption() const
{
    TGlyphPropertyFlags flags;
    // Exactly one of the two layer flags is included, so the result is never empty, even with
    // every other box off.
    flags.Include(cbAllLayers->isChecked() ? gpAllLayers : gpActiveLayer);
    // The code-points box is left out because GetPasteCharacterOption answers for it. gpMetrics
    // says only that metrics are wanted; which ones comes from GetPasteMetricsOption.
    const std::pair<QCheckBox *, TGlyphPropertyFlag> boxes[] = {
        {cbGlyphName, gpfName},     {cbNoteTagExport, gpNoteTagExport}, {cbGlyphOTType, gpType},
        {cbColorOutlines, gpOutlineColor}, {cbExpressions, gpExpressions}, {cbOutline, gpOutline},
        {cbMetrics, gpMetrics},     {cbMask, gpMask},                   {cbAnchors, gpAnchors}};
    for (const auto &[box, flag] : boxes)
        if (box->isChecked())
            flags.Include(flag);
    // The decompose flag is added beside gpOutline, not in place of it. Both boxes are tested
    // because the second can stay checked while disabled.
    if (cbOutline->isChecked() && cbOutlineDecompose->isChecked())
        flags.Include(gpOutlineDecomposed);
    return flags;
}

TMetricsPropertyFlags TPasteSpecialForm::GetPasteMetricsOption() const
{
    TMetricsPropertyFlags flags;
    // With "Metrics" off the set is empty whatever the seven boxes show, although Finalize still
    // stores them. It is also empty when "Metrics" is on and none of them is checked.
    if (!cbMetrics->isChecked())
        return flags;
    for (int i = 0; i < 7; ++i)
        if (cbMetric[i]->isChecked())
            flags.Include(TMetricsPropertyFlag(i));
    return flags;
}

// cpfNone and cpfKeep are different answers: the first means the code-points box is off, the
// second that it is on with neither add nor overrule chosen.
TCharacterPropertyFlag TPasteSpecialForm::GetPasteCharacterOption() const
{
    if (!cbCodePoints->isChecked())
        return cpfNone;
    if (rbCodePointsAdd->isChecked())
        return cpfAdd;
    return rbCodePointsOverrule->isChecked() ? cpfOverrule : cpfKeep;
}

} // namespace vt::dialogs
