/*
 * Shows the feature groups as check boxes and carries their states between the stored settings and
 * a generation run. One table ties each box to a member of the settings and a member of the
 * choices; CreateControls builds the boxes from it and records them in fBoxes. Initialize loads
 * the settings into the controls, Finalize writes them back, and Choices reads the controls for
 * the run, all by looping over that record. Options that depend on another box are enabled by a
 * single rule, applied after loading and on every change of the boxes concerned.
 */
#include "gui/otdesigner/FeatureSettingsForm.h"

#include "gui/otdesigner/DialogButtonRow.h"
#include "gui/shell/ApplicationSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

constexpr int kGenerationHelpContext = 324;

using TChoices = TFeatureGenerationChoices;
using shell::TAppSettings;

// One check box: its object name, by which Box finds it, its caption, and pointers to the two
// members it stands for. The member pointers let one loop copy all the boxes without naming a
// feature.
struct TBoxRow {
    const char *Name;
    const char *Caption;
    bool TAppSettings::*Setting;
    bool TChoices::*Choice;
};

struct TGroupRows {
    const char *Title;
    std::vector<TBoxRow> Rows;
};

// The table is built on the first call and shared afterwards. Its order is the order on screen. A
// further plain option needs a row here and a member in both structures, and loading, saving and
// Choices then cover it.
const std::vector<TGroupRows> &Groups()
{
    static const std::vector<TGroupRows> groups = {
        {" Spacing and Positioning ",
         {
             {"cbIncludeAnchorBased", "Anchor Based Positioning (ccmp, mark, mkmk)",
              &TAppSettings::OpenTypeGeneratorIncludeAnchorBased, &TChoices::AnchorBased},
             {"cbIncludeCapitalSpacing", "Capital Spacing (cpsp)",
              &TAppSettings::OpenTypeGeneratorIncludeCapitalSpacing, &TChoices::CapitalSpacing},
             {"cbIncludeCurs", "Cursive Positioning (cursive script only) (curs)",
              &TAppSettings::OpenTypeGeneratorIncludeCursive, &TChoices::Curs},
         }},
        {" Numerals ",
         {
             {"cbIncludeFractions", "Fractions (diagonal) (frac, dnom, numr)",
              &TAppSettings::OpenTypeGeneratorIncludeFractions, &TChoices::Fractions},
             {"cbIncludeFractionsAdv", "Extended (smart math format)",
              &TAppSettings::OpenTypeGeneratorIncludeFractionsAdv, &TChoices::FractionsAdv},
             {"cbIncludeAltFractions", "Alternative Fractions (e.g. stacked) (afrc)",
              &TAppSettings::OpenTypeGeneratorIncludeAltFractions, &TChoices::AltFractions},
             {"cbIncludeLnum", "Lining Figures (lnum)", &TAppSettings::OpenTypeGeneratorIncludeLnum,
              &TChoices::Lnum},
             {"cbIncludeOnum", "Oldstyle Figures (onum)", &TAppSettings::OpenTypeGeneratorIncludeOnum,
              &TChoices::Onum},
             {"cbIncludeTnum", "Tabular Figures (tnum)", &TAppSettings::OpenTypeGeneratorIncludeTnum,
              &TChoices::Tnum},
             {"cbIncludePnum", "Proportional Figures (pnum)", &TAppSettings::OpenTypeGeneratorIncludePnum,
              &TChoices::Pnum},
             {"cbIncludeSinf", "Scientific Inferiors (sinf)", &TAppSettings::OpenTypeGeneratorIncludeSinf,
              &TChoices::Sinf},
             {"cbIncludeZero", "Slashed Zero (zero)", &TAppSettings::OpenTypeGeneratorIncludeZero,
              &TChoices::Zero},
         }},
        {" Localized Forms (locl) ",
         {
             {"cbIncludeLoclCommon", "Common Localized Forms (CAT, NLD, TRK, ROM)",
              &TAppSettings::OpenTypeGeneratorIncludeLoclCommon, &TChoices::LoclCommon},
             {"cbIncludeLoclCustom", "Custom Localized Forms (loclLANG)",
              &TAppSettings::OpenTypeGeneratorIncludeLoclCustom, &TChoices::LoclCustom},
         }},
        {" Other Forms and Variants ",
         {
             {"cbIncludeAalt", "Access All Alternates (aalt)", &TAppSettings::OpenTypeGeneratorIncludeAalt,
              &TChoices::Aalt},
             {"cbIncludeLiga", "Standard Ligatures (liga)", &TAppSettings::OpenTypeGeneratorIncludeLiga,
              &TChoices::Liga},
             {"cbIncludeHlig", "Historical Ligatures and Historical Forms (hlig, hist)",
              &TAppSettings::OpenTypeGeneratorIncludeHlig, &TChoices::Hlig},
             {"cbIncludeDlig", "Discretionary Ligatures (dlig)", &TAppSettings::OpenTypeGeneratorIncludeDlig,
              &TChoices::Dlig},
             {"cbIncludeSmallCapitals", "Small Capitals (smcp, c2sc)",
              &TAppSettings::OpenTypeGeneratorIncludeSmallCapitals, &TChoices::SmallCapitals},
             {"cbIncludePetiteCapitals", "Petite Capitals (pcap, c2pc)",
              &TAppSettings::OpenTypeGeneratorIncludePetiteCapitals, &TChoices::PetiteCapitals},
             {"cbIncludeSubs", "Subscript (subs)", &TAppSettings::OpenTypeGeneratorIncludeSubs, &TChoices::Subs},
             {"cbIncludeSups", "Superscript (sups)", &TAppSettings::OpenTypeGeneratorIncludeSups, &TChoices::Sups},
             {"cbIncludeStylisticSets", "Stylistic Sets (ss01-ss20)",
              &TAppSettings::OpenTypeGeneratorIncludeStylisticSets, &TChoices::StylisticSets},
             {"cbIncludeSalt", "Stylistic Alternates (uses ss01) (salt)",
              &TAppSettings::OpenTypeGeneratorIncludeSalt, &TChoices::Salt},
             {"cbIncludeCharacterVariants", "Character Variants (cv01-cv99)",
              &TAppSettings::OpenTypeGeneratorIncludeCharacterVariants, &TChoices::CharacterVariants},
             {"cbIncludeCase", "Case-Sensitive Forms (case)", &TAppSettings::OpenTypeGeneratorIncludeCase,
              &TChoices::Case},
             {"cbIncludeTitl", "Titling (titl)", &TAppSettings::OpenTypeGeneratorIncludeTitl, &TChoices::Titl},
             {"cbIncludeSwsh", "Swash (swsh)", &TAppSettings::OpenTypeGeneratorIncludeSwsh, &TChoices::Swsh},
             {"cbIncludeOrnaments", "Ornaments (ornm)", &TAppSettings::OpenTypeGeneratorIncludeOrnaments,
              &TChoices::Ornaments},
             {"cbIncludeNalt", "Alternate Annotation Forms (nalt)", &TAppSettings::OpenTypeGeneratorIncludeNalt,
              &TChoices::Nalt},
             {"cbIncludeOrdinals", "Ordinals (ordn)", &TAppSettings::OpenTypeGeneratorIncludeOrdinals,
              &TChoices::Ordinals},
             {"cbIncludeOrdinalsAdv", "Extended (use .ordn or .sups for all letters)",
              &TAppSettings::OpenTypeGeneratorIncludeOrdinalsExt, &TChoices::OrdinalsAdv},
             {"cbIncludeInit", "Initial Forms (init)", &TAppSettings::OpenTypeGeneratorIncludeInit, &TChoices::Init},
             {"cbIncludeMedi", "Medial Forms (medi, med2)", &TAppSettings::OpenTypeGeneratorIncludeMedi,
              &TChoices::Medi},
             {"cbIncludeFina", "Terminal Forms (fina, fin2, fin3)", &TAppSettings::OpenTypeGeneratorIncludeFina,
              &TChoices::Fina},
             {"cbIncludeIsol", "Isolated Forms (isol)", &TAppSettings::OpenTypeGeneratorIncludeIsol,
              &TChoices::Isol},
         }},
    };
    return groups;
}

// The options that only mean something beside their feature: indented.
bool IsSubOption(const char *aName)
{
    // The names are compared as text, since comparing the const char pointers would compare
    // addresses.
    const QString name = QString::fromLatin1(aName);
    return name == QLatin1String("cbIncludeFractionsAdv") || name == QLatin1String("cbIncludeOrdinalsAdv");
}

} // namespace

TFeatureSettingsForm::TFeatureSettingsForm(QWidget *aParent, shell::TAppSettings &aSettings)
    : TKVBaseForm(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fSettings(aSettings)
{
    setObjectName(QStringLiteral("FeatureSettingsForm"));
    setWindowTitle(QStringLiteral("Generate and Update OpenType Features"));
    CreateControls();
}

void TFeatureSettingsForm::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    pnlSettings = new QWidget(this);
    pnlSettings->setObjectName(QStringLiteral("pnlSettings"));
    auto *columns = new QHBoxLayout(pnlSettings);
    columns->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    const std::vector<TGroupRows> &groups = Groups();
    // All groups but the last go into the left column: with the four groups of the table, g = 0 to
    // 2 go left and g = 3 goes right. A group appended to the table would therefore take over the
    // right column.
    for (size_t g = 0; g < groups.size(); ++g) {
        auto *group = new QGroupBox(QString::fromLatin1(groups[g].Title), pnlSettings);
        auto *rows = new QVBoxLayout(group);
        for (const TBoxRow &row : groups[g].Rows) {
            auto *box = new QCheckBox(QString::fromLatin1(row.Caption), group);
            box->setObjectName(QString::fromLatin1(row.Name));
            box->setChecked(true);
            // Boxes missing from this record are neither loaded nor saved and do not reach
            // Choices.
            fBoxes.push_back({box, row.Setting, row.Choice});
            // The row is recognised by its member pointer. This branch is the only place that
            // creates the spin box and the combo box beside it, so Initialize, Finalize and
            // Choices depend on the row staying in the table.
            if (row.Setting == &TAppSettings::OpenTypeGeneratorIncludeCapitalSpacing) {
                auto *line = new QHBoxLayout;
                line->addWidget(box);
                line->addWidget(CreateCapitalSpacingPanel(), 1);
                rows->addLayout(line);
            } else if (IsSubOption(row.Name)) {
                auto *line = new QHBoxLayout;
                line->addSpacing(20);
                line->addWidget(box, 1);
                rows->addLayout(line);
            } else {
                rows->addWidget(box);
            }
        }
        rows->addStretch();
        // The long last group fills the right column.
        (g + 1 < groups.size() ? left : right)->addWidget(group);
    }
    // Takes up the spare height, so the groups on the left stay at the top beside the taller right
    // column.
    left->addStretch();
    layout->addWidget(pnlSettings, 1);

    // Kept for the layout of older settings, but bound to nothing.
    for (const auto &[name, caption] : {std::pair{"cbIncludeNumr", "Numerators (numr)"},
                                        std::pair{"cbIncludeDnom", "Denominators (dnom)"}}) {
        // The parent is the form and not pnlSettings, which keeps these boxes out of CheckAll as
        // well.
        auto *box = new QCheckBox(QString::fromLatin1(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(true);
        box->hide();
    }
    auto *fractionsOption = new QComboBox(this);
    fractionsOption->setObjectName(QStringLiteral("cbIncludeFractionsOption"));
    fractionsOption->addItems({QStringLiteral("Basic (ligatures only)"), QStringLiteral("Normal (basic format)"),
                               QStringLiteral("Extended (math format)")});
    fractionsOption->hide();

    cbAll = new QCheckBox(QStringLiteral("All"), this);
    cbAll->setObjectName(QStringLiteral("cbAll"));
    cbAll->setChecked(true);
    // The clicked signal comes from the user's action and not from setChecked, so setting this box
    // in code leaves the others alone. The box lies outside pnlSettings, so CheckAll does not
    // change it either.
    connect(cbAll, &QCheckBox::clicked, this, [this](bool aChecked) { CheckAll(aChecked); });
    layout->addWidget(cbAll);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kGenerationHelpContext);
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
    // These boxes have to exist by now, because Box looks them up by name. The toggled signal also
    // fires when code changes a state, so the rule follows CheckAll and Initialize too.
    for (const char *name : {"cbIncludeCapitalSpacing", "cbIncludeFractions", "cbIncludeOrdinals"})
        connect(Box(name), &QCheckBox::toggled, this, [this] { ApplyEnablingRule(); });
}

QWidget *TFeatureSettingsForm::CreateCapitalSpacingPanel()
{
    // Created without a parent: the panel gets one when the caller's row layout joins the group's
    // layout, so the caller must add it to a layout.
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("pnlCapitalSpacing"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    seCapitalSpacing = new QDoubleSpinBox(panel);
    seCapitalSpacing->setObjectName(QStringLiteral("seCapitalSpacing"));
    // The spin box holds its value within this range and to two decimals, so Finalize stores the
    // value as held there, not necessarily the exact figure that was loaded. Negative percentages
    // are allowed.
    seCapitalSpacing->setRange(-32768, 32767);
    seCapitalSpacing->setDecimals(2);
    seCapitalSpacing->setSuffix(QStringLiteral("%"));
    seCapitalSpacing->setValue(5);
    cbCapitalSpacing = new QComboBox(panel);
    cbCapitalSpacing->setObjectName(QStringLiteral("cbCapitalSpacing"));
    // The position in this list is the stored kind and the number handed to the builder, 0 for
    // advance width and 1 for units per em. Reordering the entries would change the meaning of
    // saved settings.
    cbCapitalSpacing->addItems(
        {QStringLiteral("Percentage of advance width"), QStringLiteral("Percentage of unit per em")});
    layout->addWidget(seCapitalSpacing);
    layout->addWidget(cbCapitalSpacing, 1);
    return panel;
}

QCheckBox *TFeatureSettingsForm::Box(const char *aName) const
{
    // Searches the whole form, nested panels included, and gives null for an unknown name. The
    // callers use the result without a test, so the names they pass must match the table.
    return findChild<QCheckBox *>(QString::fromLatin1(aName));
}

void TFeatureSettingsForm::Initialize()
{
    for (const TBoundBox &bound : fBoxes)
        bound.Box->setChecked(fSettings.*bound.Setting);
    seCapitalSpacing->setValue(fSettings.OpenTypeGeneratorCPSPPerc);
    // A stored kind outside the list is moved to the nearest entry: with two entries, -1 becomes 0
    // and 7 becomes 1.
    cbCapitalSpacing->setCurrentIndex(qBound(0, fSettings.OpenTypeGeneratorCPSPKind, cbCapitalSpacing->count() - 1));
    // Needed even though toggled is connected: a box that already had the loaded state sends no
    // signal, and the boxes are created checked.
    ApplyEnablingRule();
}

void TFeatureSettingsForm::Finalize()
{
    // Disabled boxes are saved with their own state, so a dependent option is remembered while its
    // main feature is off.
    for (const TBoundBox &bound : fBoxes)
        fSettings.*bound.Setting = bound.Box->isChecked();
    fSettings.OpenTypeGeneratorCPSPPerc = seCapitalSpacing->value();
    fSettings.OpenTypeGeneratorCPSPKind = cbCapitalSpacing->currentIndex();
}

// Reads the controls and not the settings, so it does not depend on Finalize having run. A
// disabled option is still reported as checked: with Fractions off, FractionsAdv may be true, but
// RunFeatureGeneration looks at it only when Fractions is chosen. The percentage goes out as
// shown, 5 for 5%, and is divided by 100 there.
TFeatureGenerationChoices TFeatureSettingsForm::Choices() const
{
    TFeatureGenerationChoices choices;
    for (const TBoundBox &bound : fBoxes)
        choices.*bound.Choice = bound.Box->isChecked();
    choices.CapitalSpacingKind = cbCapitalSpacing->currentIndex();
    choices.CapitalSpacingPercent = seCapitalSpacing->value();
    return choices;
}

void TFeatureSettingsForm::CheckAll(bool aChecked)
{
    // Reaches each box in the panel, including those disabled at the moment, so dependent options
    // change along with their main feature.
    for (QCheckBox *box : pnlSettings->findChildren<QCheckBox *>())
        box->setChecked(aChecked);
    ApplyEnablingRule();
}

// Changes only what can be operated, never a check mark or a value, so switching a feature off and
// on again brings back its former options.
void TFeatureSettingsForm::ApplyEnablingRule()
{
    const bool capitalSpacing = Box("cbIncludeCapitalSpacing")->isChecked();
    seCapitalSpacing->setEnabled(capitalSpacing);
    cbCapitalSpacing->setEnabled(capitalSpacing);
    Box("cbIncludeFractionsAdv")->setEnabled(Box("cbIncludeFractions")->isChecked());
    Box("cbIncludeOrdinalsAdv")->setEnabled(Box("cbIncludeOrdinals")->isChecked());
}

// Brings the check boxes to the same state whatever the settings were; the percentage and its kind
// stay as they are. The button row must contain a button named btnOk, since the result of the
// search is used without a test.
void TFeatureSettingsForm::PrepareScreenshot()
{
    CheckAll(true);
    findChild<QPushButton *>(QStringLiteral("btnOk"))->setFocus();
}

} // namespace vt::otdesigner
