/*
 * Shows the active glyph's name, code points, class, metrics, tags and note, and commits edits one
 * control at a time. SetData finds the glyph and its layer and fills the fields; text changes run
 * the name and code-point checks. CommitControl brings the document's selection up to date, then
 * lets Commit pass the field to the controller. fUpdating holds commits back while SetData runs,
 * and the remembered list items keep unchanged lists from being committed. A reported change calls
 * OnGlyphChanged, which the install function ties to the window's refresh.
 */
#include "gui/panels/GlyphPropertiesFrame.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/ValueFormat.h"
#include "gui/panels/ActiveGlyph.h"
#include "gui/panels/SelectCharacterForm.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/GlyphNamesCommands.h"
#include "gui/shell/MainFrm.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/TagSettings.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt {

namespace {

// The order must follow TGlyphOpenTypeType, whose values index this table. The class list puts
// "Automatic" in front of these names, so a type sits at item type + 1.
const char *const ClassNames[] = {"Unassigned", "Base", "Ligature", "Mark", "Component"};
const char *const MetricNames[] = {"LSB", "RSB", "AW", "TSB", "BSB", "AH"};
// This table, MetricNames, CombinedMetrics, MetricValue and the edit arrays share one index from 0
// to 5, horizontal metrics first. A change of order in one of them must be made in all, and in the
// cast to TExpressionDestination in ShowGlyph.
const TGlyphProperty MetricProperties[] = {gpLSB, gpRSB, gpAW, gpTSB, gpBSB, gpAH};
const QString Multiple = QStringLiteral("Multiple");

QString ClassName(TGlyphOpenTypeType aType)
{
    // A type past gotComponent has no entry in the table and gives an empty text.
    return aType <= gotComponent ? QString::fromLatin1(ClassNames[aType]) : QString();
}

TCombinedPairStringInteger TCombinedGlyphProperties::*const CombinedMetrics[] = {
    &TCombinedGlyphProperties::fLSB, &TCombinedGlyphProperties::fRSB, &TCombinedGlyphProperties::fAW,
    &TCombinedGlyphProperties::fTSB, &TCombinedGlyphProperties::fBSB, &TCombinedGlyphProperties::fAH};

// Index 0 to 5 in the order of MetricNames. The two horizontal side bearings use the slanted
// values, and any index outside 0 to 4 falls to the advance height.
int MetricValue(const TOutlineMetrics &aMetrics, int aIndex)
{
    switch (aIndex) {
    case 0:
        return aMetrics.IntValueLSBSlanted();
    case 1:
        return aMetrics.IntValueRSBSlanted();
    case 2:
        return aMetrics.IntValueAW();
    case 3:
        return aMetrics.IntValueTSB();
    case 4:
        return aMetrics.IntValueBSB();
    default:
        return aMetrics.IntValueAH();
    }
}

QToolButton *SpeedButton(QWidget &aOwner, const char *aName, const QString &aText, const QString &aHint)
{
    auto *button = new QToolButton(&aOwner);
    button->setObjectName(QString::fromLatin1(aName));
    button->setText(aText);
    button->setToolTip(aHint);
    // The fields keep the keyboard: Tab never stops on a button.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QComboBox *DropDownList(QWidget &aOwner, const char *aName)
{
    auto *list = new QComboBox(&aOwner);
    list->setObjectName(QString::fromLatin1(aName));
    list->setEditable(false);
    return list;
}

} // namespace

// Returns the first problem found, or an empty text when there is none. The empty and quotation
// mark cases match the ones Commit refuses; a name shared with another glyph is reported here but
// can still be committed.
QString GlyphNameProblem(const TFontContainer &aFont, const TGlyphContainer &aGlyph, const QString &aName)
{
    if (aName.isEmpty())
        return QStringLiteral("Glyph name should not be empty");
    if (aName.contains(u'"'))
        return QStringLiteral("Double quotation marks are not allowed in the glyph name");
    TGlyphContainer *other = nullptr;
    if (aFont.GlyphByNameEx(aName, &aGlyph, other) && other)
        return QStringLiteral("This name is also used by glyph ") + QString::number(other->GetGlyphIndex());
    return {};
}

// Returns an empty text when the code points can be used. Text that does not parse is reported
// with the parser's own message where it gives one, and no mappings are looked up for it.
QString CodePointsProblem(const TFontContainer &aFont, const TGlyphContainer &aGlyph, const QString &aText)
{
    TCharacterSelection codePoints;
    try {
        codePoints.AssignCharactersEx(aText);
    } catch (const ECharacterSelectionException &error) {
        return error.Message();
    } catch (...) {
        return QStringLiteral("Invalid code-point(s)");
    }
    // A code point typed twice must count once, or a single clash would be reported as two.
    codePoints.SortAndRemoveDuplicates();
    QList<int> taken;
    int owner = -1;
    for (int i = 0; i < codePoints.Count(); ++i) {
        const int glyph = aFont.GlyphIndexByCodepoint(codePoints.Items(i));
        // A negative index means the code point is unmapped, and a mapping to the glyph itself is
        // no clash.
        if (glyph >= 0 && glyph != aGlyph.GetGlyphIndex()) {
            taken.append(codePoints.Items(i));
            // Holds the glyph of the last clash found. The message names it only when there is
            // exactly one clash, so the code point and the glyph always belong together.
            owner = glyph;
        }
    }
    if (taken.size() == 1)
        return QStringLiteral("Code-point (%1) is already mapped to glyph (%2).")
            .arg(IntToDisplayStr(taken.first()), aFont.Items(owner)->DisplayName());
    if (taken.size() > 1)
        return QString::number(taken.size()) + QStringLiteral(" code-points are already mapped to other glyphs.");
    return {};
}

TGlyphPropertiesFrame::TGlyphPropertiesFrame(QWidget *aParent) : TKVBaseFrame(aParent)
{
    setObjectName(QStringLiteral("FrameGlyphProperties"));
    auto *layout = new QVBoxLayout(this);
    auto *pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto *top = new QGridLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlTop);

    auto *lblGlyphName = new QLabel(QStringLiteral("Name"), pnlTop);
    lblGlyphName->setObjectName(QStringLiteral("lblGlyphName"));
    edName = new QLineEdit(pnlTop);
    edName->setObjectName(QStringLiteral("edName"));
    lblGlyphName->setBuddy(edName);
    btnGenerateName =
        SpeedButton(*pnlTop, "btnGenerateName", QStringLiteral("*"), QStringLiteral("Auto complete glyph name based on code-points"));
    top->addWidget(lblGlyphName, 0, 0);
    top->addWidget(edName, 0, 1, 1, 2);
    top->addWidget(btnGenerateName, 0, 3);

    auto *lblCodePoints = new QLabel(QStringLiteral("Code-points"), pnlTop);
    edCodePoints = new QLineEdit(pnlTop);
    edCodePoints->setObjectName(QStringLiteral("edCodePoints"));
    lblCodePoints->setBuddy(edCodePoints);
    btnSelectCodepoint =
        SpeedButton(*pnlTop, "btnSelectCodepoint", QStringLiteral("..."), QStringLiteral("Select Unicode character"));
    btnGenerateCodePoint = SpeedButton(*pnlTop, "btnGenerateCodePoint", QStringLiteral("*"),
                                       QStringLiteral("Auto complete code-points based on glyphname"));
    top->addWidget(lblCodePoints, 1, 0);
    top->addWidget(edCodePoints, 1, 1);
    top->addWidget(btnSelectCodepoint, 1, 2);
    top->addWidget(btnGenerateCodePoint, 1, 3);
    lblUnicodeName = new QLabel(pnlTop);
    lblUnicodeName->setObjectName(QStringLiteral("lblUnicodeName"));
    // A long description wraps rather than widening the panel past its dock.
    lblUnicodeName->setWordWrap(true);
    lblUnicodeName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(lblUnicodeName, 2, 1, 1, 3);

    top->addWidget(new QLabel(QStringLiteral("OT Class"), pnlTop), 3, 0);
    cbGlyphType = DropDownList(*pnlTop, "cbGlyphType");
    cbGlyphType->addItem(QStringLiteral("Automatic"));
    for (const char *name : ClassNames)
        cbGlyphType->addItem(QString::fromLatin1(name));
    seLigaCompCount = new QSpinBox(pnlTop);
    seLigaCompCount->setObjectName(QStringLiteral("seLigaCompCount"));
    // The count starts hidden; ShowClass shows it for an explicitly chosen ligature class.
    seLigaCompCount->setRange(1, 999);
    seLigaCompCount->setValue(1);
    seLigaCompCount->hide();
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(cbGlyphType, 1);
    typeRow->addWidget(seLigaCompCount);
    top->addLayout(typeRow, 3, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Comp."), pnlTop), 4, 0);
    lblComponent = new QLabel(pnlTop);
    lblComponent->setObjectName(QStringLiteral("lblComponent"));
    top->addWidget(lblComponent, 4, 1, 1, 3);

    pnlVertMet = new QWidget(this);
    pnlVertMet->setObjectName(QStringLiteral("pnlVertMet"));
    auto *vertical = new QGridLayout(pnlVertMet);
    vertical->setContentsMargins(0, 0, 0, 0);
    // The first three metrics continue the top grid at rows 5 to 7, the others take rows 0 to 2 of
    // the vertical panel. Metric 4, for example, lands in row 1 of pnlVertMet, which SetData hides
    // for a font without vertical metrics.
    for (int i = 0; i < 6; ++i) {
        QWidget *owner = i < 3 ? pnlTop : pnlVertMet;
        QGridLayout *grid = i < 3 ? top : vertical;
        const int row = i < 3 ? 5 + i : i - 3;
        const QString name = QString::fromLatin1(MetricNames[i]);
        auto *label = new QLabel(name, owner);
        fMetricEdits[i] = new QLineEdit(owner);
        fMetricEdits[i]->setObjectName(QStringLiteral("ed") + name);
        label->setBuddy(fMetricEdits[i]);
        fMetricValues[i] = new QLabel(QStringLiteral("--"), owner);
        fMetricValues[i]->setObjectName(QStringLiteral("lblValue") + name);
        grid->addWidget(label, row, 0);
        grid->addWidget(fMetricEdits[i], row, 1, 1, 2);
        grid->addWidget(fMetricValues[i], row, 3);
        fMetricWarnings[i] = MakeWarning(*fMetricEdits[i]);
    }
    // The vertical row lines up with the rows above it.
    vertical->setColumnMinimumWidth(0, lblCodePoints->sizeHint().width());
    layout->addWidget(pnlVertMet);

    auto *pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottom = new QGridLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(new QLabel(QStringLiteral("Tag"), pnlBottom), 0, 0);
    cbTagGlyph = DropDownList(*pnlBottom, "cbTagGlyph");
    cbTagLayer = DropDownList(*pnlBottom, "cbTagLayer");
    bottom->addWidget(cbTagGlyph, 0, 1);
    bottom->addWidget(cbTagLayer, 0, 2);
    auto *noteLabel = new QLabel(QStringLiteral("Note"), pnlBottom);
    lblGlyphNoteMultiple = new QLabel(QStringLiteral("(Multiple)"), pnlBottom);
    lblGlyphNoteMultiple->setObjectName(QStringLiteral("lblGlyphNoteMultiple"));
    lblGlyphNoteMultiple->hide();
    mmGlyphNote = new QPlainTextEdit(pnlBottom);
    mmGlyphNote->setObjectName(QStringLiteral("mmGlyphNote"));
    mmGlyphNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab types a tab character into the note instead of moving on, which is why the note stands
    // last in the tab order below.
    mmGlyphNote->setTabChangesFocus(false);
    noteLabel->setBuddy(mmGlyphNote);
    bottom->addWidget(noteLabel, 1, 0);
    bottom->addWidget(lblGlyphNoteMultiple, 1, 1);
    bottom->addWidget(mmGlyphNote, 2, 0, 1, 3);
    layout->addWidget(pnlBottom);
    layout->addStretch(1);

    fNameWarning = MakeWarning(*edName);
    fCodePointsWarning = MakeWarning(*edCodePoints);

    // The order is set by hand because the fields are spread over three panels and the metric
    // edits are made in a loop.
    QWidget *order[] = {edName,           edCodePoints,     cbGlyphType,      seLigaCompCount,  fMetricEdits[0],
                        fMetricEdits[1],  fMetricEdits[2],  fMetricEdits[3],  fMetricEdits[4],  fMetricEdits[5],
                        cbTagGlyph,       cbTagLayer,       mmGlyphNote};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // textChanged also fires when the code sets a text, so filling the fields and generating code
    // points run the same checks as typing.
    connect(edName, &QLineEdit::textChanged, this, [this] { CheckName(); });
    connect(edCodePoints, &QLineEdit::textChanged, this, [this] { CheckCodePoints(); });
    connect(btnGenerateName, &QToolButton::clicked, this, [this] {
        // Built anew at each click so that the glyph index is that of the glyph shown now.
        shell::TGlyphPropertyFields fields = Fields();
        if (OnGenerateName)
            OnGenerateName(fields);
    });
    connect(btnGenerateCodePoint, &QToolButton::clicked, this, [this] {
        shell::TGlyphPropertyFields fields = Fields();
        if (OnGenerateCodePoint)
            OnGenerateCodePoint(fields);
    });
    connect(btnSelectCodepoint, &QToolButton::clicked, this, [this] { SelectCodePoint(); });
    // A chosen class shows at once; the commit follows when the focus leaves.
    connect(cbGlyphType, &QComboBox::activated, this, [this](int aIndex) {
        // Item 0 is "Automatic"; the others are one above their class, so item 3 gives class value
        // 2, the ligature. This signal comes from a user's choice and not from setCurrentIndex, so
        // ShowClass does not call itself through it.
        ShowClass(aIndex == 0 ? gotAuto : TGlyphOpenTypeType(aIndex - 1));
        cbGlyphType->setFocus(Qt::MouseFocusReason);
    });
    // The tag lists take the focus for the same reason as the class list: leaving them is what
    // leads to the commit.
    for (QComboBox *list : {cbTagGlyph, cbTagLayer})
        connect(list, &QComboBox::activated, this, [list] { list->setFocus(Qt::MouseFocusReason); });
    // Lets eventFilter see the key presses of this edit before the edit does.
    edCodePoints->installEventFilter(this);
    // Nothing can be edited until SetData has found a layer.
    setEnabled(false);
}

TGlyphPropertiesFrame::~TGlyphPropertiesFrame() = default;

// Adds a hidden warning sign inside the edit. The search for tool buttons has to follow addAction,
// which is what creates the button.
TGlyphPropertiesFrame::TWarning TGlyphPropertiesFrame::MakeWarning(QLineEdit &aEdit)
{
    TWarning warning{&aEdit, aEdit.addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                             QLineEdit::TrailingPosition)};
    warning.Button->setVisible(false);
    // The button in the edit is a tool button of its own; it takes no focus.
    for (QToolButton *button : aEdit.findChildren<QToolButton *>())
        button->setFocusPolicy(Qt::NoFocus);
    return warning;
}

// An empty text hides the sign and clears both tooltips, so the same call raises and removes a
// warning.
void TGlyphPropertiesFrame::ShowWarning(const TWarning &aWarning, const QString &aText)
{
    aWarning.Button->setVisible(!aText.isEmpty());
    aWarning.Button->setToolTip(aText);
    aWarning.Edit->setToolTip(aText);
}

// Looked up from the active document on each call instead of being kept, so it cannot lag behind a
// change of document. The result is null without a form info or a document.
TTrueTypeFontManager *TGlyphPropertiesFrame::Manager() const
{
    shell::IFrameFont *document = fActiveFormInfo ? fActiveFormInfo->ActiveDocument() : nullptr;
    return document ? &document->FontManager() : nullptr;
}

void TGlyphPropertiesFrame::SetData(shell::TActiveFormInfo *aActiveFormInfo)
{
    // Raised before any field changes, so that a CommitControl call arriving while the panel is
    // being filled commits nothing. The guard lowers it again on every way out, and being a count
    // it also stands nested calls.
    ++fUpdating;
    const auto done = qScopeGuard([this] { --fUpdating; });
    fActiveFormInfo = aActiveFormInfo;
    TActiveGlyph active = FindActiveGlyph(aActiveFormInfo);
    TTrueTypeFontManager *manager = active.Manager;
    fGlyph = active.Glyph;
    fLayer = std::move(active.Layer);
    const bool enabled = fLayer != nullptr;
    if (isEnabled() != enabled)
        setEnabled(enabled);
    // Cleared here because CheckCodePoints leaves the warning as it is when there is no glyph. A
    // new text set by ShowGlyph then runs the check again.
    ShowWarning(fCodePointsWarning, QString());
    if (fGlyph)
        ShowGlyph();
    else
        ShowNoGlyph();
    pnlVertMet->setVisible(manager && manager->FontContainer().IncludesVertical());
    // Called outright because setText sends no signal for an unchanged text, and the same name may
    // be a problem for one glyph and not for another.
    CheckName();
}

// Needs the glyph, its layer and the manager, all used without a check. Name, code points and the
// metric numbers come from the active glyph and layer, while class, tags, note and metric texts
// come from the combined properties, which can report cpMultiple.
void TGlyphPropertiesFrame::ShowGlyph()
{
    TTrueTypeFontManager &manager = *Manager();
    TBaseGlyphLayer &layer = *fLayer->Layer();
    edName->setText(fGlyph->Name());
    TCharacterSelection codePoints;
    for (qint32 codePoint : fGlyph->CodePoints())
        codePoints.Add(codePoint);
    edCodePoints->setText(codePoints.ToStringEx(true));
    // Must follow the line above, because it reads the first code point from the edit.
    ShowUnicodeName();

    const TCombinedGlyphProperties combined = manager.CalcCombinedGlyphProperties();
    if (combined.fCombinedOTType == cpMultiple) {
        cbGlyphType->setCurrentIndex(-1);
        cbGlyphType->setToolTip(Multiple);
        // No item is shown for differing classes, so picking any class at all counts as a change
        // when Commit compares it.
        fShownType = -1;
    } else {
        ShowClass(combined.fOTType);
        cbGlyphType->setToolTip(QString());
        // Read back after ShowClass has chosen the item; Commit compares the list with this value.
        fShownType = cbGlyphType->currentIndex();
    }
    FillTagList(*cbTagGlyph, QStringLiteral("Glyph Tag"), combined.fTagGlyph, fShownTagGlyph);
    FillTagList(*cbTagLayer, QStringLiteral("Layer Tag"), combined.fTagLayer, fShownTagLayer);
    const bool differentNotes = combined.fNote.fCombined == cpMultiple;
    mmGlyphNote->setPlainText(differentNotes ? QString() : combined.fNote.fValue);
    lblGlyphNoteMultiple->setVisible(differentNotes);
    // This has to come after ShowClass, which shows the box and writes the active glyph's count
    // into it. The emptied text stands for differing counts, and Commit sends nothing while the
    // box is empty.
    if (combined.fOTType == gotLigature && combined.fOTComp.fCombined == cpMultiple) {
        seLigaCompCount->clear();
        seLigaCompCount->setToolTip(Multiple);
    } else {
        seLigaCompCount->setToolTip(QString());
    }

    // The flag's value counts only when the combined state is neither none nor multiple.
    const bool interpolated = combined.fInterpolated.fCombined != cpNone &&
                              combined.fInterpolated.fCombined != cpMultiple && combined.fInterpolated.fValue;
    const bool master = layer.IsMaster();
    for (int i = 0; i < 6; ++i) {
        const TCombinedPairStringInteger &metric = combined.*CombinedMetrics[i];
        QLineEdit &edit = *fMetricEdits[i];
        // The number beside the field is that of the active layer, even when the field itself
        // stands for several differing values.
        fMetricValues[i]->setText(QString::number(MetricValue(layer.Metrics(), i)));
        edit.setToolTip(QString());
        if (interpolated) {
            // The disabled state matters beyond looks: Commit skips a disabled metric field, so
            // the word "Interpolated" is never sent as a metric.
            edit.setEnabled(false);
            edit.setText(QStringLiteral("Interpolated"));
        } else if (metric.fCombined == cpNone) {
            edit.setEnabled(false);
            edit.clear();
            // Replaces the number set above, since there is no metric to show.
            fMetricValues[i]->setText(QStringLiteral("--"));
        } else {
            edit.setEnabled(true);
            // The pair can count as multiple while its text does not. The shared text is then
            // still shown, and the field stays empty only when the texts themselves differ.
            const bool differ = metric.fCombined == cpMultiple && metric.fValStr.fCombined == cpMultiple;
            edit.setText(differ ? QString() : metric.fValStr.fValue);
            if (differ)
                edit.setToolTip(Multiple);
        }
        // Expressions are checked on a master layer alone; on other layers the sign stays hidden.
        const bool valid = !master || layer.Metrics().ExpressionValid(TExpressionDestination(i));
        fMetricWarnings[i].Button->setVisible(!valid);
        fMetricWarnings[i].Button->setToolTip(valid ? QString() : QStringLiteral("Invalid metrics expression"));
    }
}

void TGlyphPropertiesFrame::ShowNoGlyph()
{
    edName->clear();
    edCodePoints->clear();
    lblUnicodeName->clear();
    cbGlyphType->setCurrentIndex(-1);
    cbGlyphType->setToolTip(QString());
    fShownType = -1;
    seLigaCompCount->hide();
    lblComponent->clear();
    for (QComboBox *list : {cbTagGlyph, cbTagLayer}) {
        list->clear();
        list->setToolTip(QString());
    }
    // Matches the emptied lists, whose current item is -1 too, so Commit finds no choice to send.
    fShownTagGlyph = fShownTagLayer = -1;
    mmGlyphNote->clear();
    lblGlyphNoteMultiple->hide();
    for (int i = 0; i < 6; ++i) {
        fMetricEdits[i]->clear();
        fMetricEdits[i]->setToolTip(QString());
        fMetricWarnings[i].Button->setVisible(false);
        fMetricValues[i]->setText(QStringLiteral("--"));
    }
}

// Updates the class list, the component label and the count without committing anything. It serves
// both ShowGlyph and a fresh choice in the list, so the glyph's stored class may still differ from
// the one shown.
void TGlyphPropertiesFrame::ShowClass(TGlyphOpenTypeType aType)
{
    if (!fGlyph)
        return;
    if (aType == gotAuto) {
        cbGlyphType->setCurrentIndex(0);
        // The automatic setting shows the class worked out for the glyph, with the component count
        // for a ligature: a computed count of 3 reads "Ligature (3)".
        const TGlyphOpenTypeType computed = fGlyph->fOTTypeCalc;
        lblComponent->setText(computed == gotLigature
                                  ? QStringLiteral("%1 (%2)").arg(ClassName(computed)).arg(fGlyph->fLigaCompCountCalc)
                                  : ClassName(computed));
        seLigaCompCount->hide();
        return;
    }
    // The reverse of OTType, which takes the 1 away again.
    cbGlyphType->setCurrentIndex(int(aType) + 1);
    // The computed count appears only where it disagrees with the stored one: stored 2 and
    // computed 3 give "(3)" beside a count box showing 2.
    if (aType == gotLigature && fGlyph->fLigaCompCount != fGlyph->fLigaCompCountCalc)
        lblComponent->setText(QStringLiteral("(%1)").arg(fGlyph->fLigaCompCountCalc));
    else
        lblComponent->clear();
    seLigaCompCount->setVisible(aType == gotLigature);
    if (aType == gotLigature)
        seLigaCompCount->setValue(fGlyph->fLigaCompCount);
}

// Item 0 stands for no tag and tag i for item i + 1, the shift that Commit undoes. aShown is the
// caller's record of the item on display, against which Commit looks for a change.
void TGlyphPropertiesFrame::FillTagList(QComboBox &aList, const QString &aWord, const TCombinedTag &aTag, int &aShown)
{
    aList.clear();
    aList.addItem(QStringLiteral("No ") + aWord);
    const TTagSettings &tags = Manager()->FontContainer().Tags();
    for (int i = 0; i < tags.Count(); ++i)
        aList.addItem(tags[i].TagDescription());
    QString hint;
    int item = -1;
    // The order of the tests matters: differing tags come first, then a tag of the font's list,
    // then no tag. Differing and custom tags have no item of their own and show as an empty list
    // with a hint.
    if (aTag.fTag == cpMultiple)
        hint = Multiple;
    else if (aTag.fTagIndex >= 0)
        item = aTag.fTagIndex + 1;
    else if (aTag.fTagType == ttNone)
        item = 0;
    else if (aTag.fTagType == ttCustom)
        hint = QStringLiteral("Custom");
    // A tag index beyond the font's list selects nothing: with 3 tags the list has 4 items, so tag
    // index 3 would need item 4 and gives -1.
    aList.setCurrentIndex(item < aList.count() ? item : -1);
    aList.setToolTip(hint);
    // Read back from the list rather than taken from item, so that it records what is really
    // shown.
    aShown = aList.currentIndex();
}

// Describes the first code point in the edit, or passes -1 when the text is empty or does not
// parse. It needs a shown glyph and a manager; without the global name table the description is
// left empty.
void TGlyphPropertiesFrame::ShowUnicodeName()
{
    TCharacterSelection codePoints;
    const qint64 first = codePoints.TryAssignCharactersEx(edCodePoints->text()) && codePoints.Count() > 0
                             ? codePoints.Items(0)
                             : -1;
    const bool symbol = Manager()->FontContainer().IsSymbol();
    const QString description = GlobalUnicodeNames ? GlobalUnicodeNames->GetCharacterDescription(first, symbol) : QString();
    lblUnicodeName->setText(fGlyph->ReleaseName() + QStringLiteral(" - ") + description);
}

void TGlyphPropertiesFrame::CheckName()
{
    const TTrueTypeFontManager *manager = Manager();
    // Without a glyph or a document the problem text is empty, which removes an earlier warning.
    ShowWarning(fNameWarning,
                fGlyph && manager ? GlyphNameProblem(manager->FontContainer(), *fGlyph, edName->text()) : QString());
}

void TGlyphPropertiesFrame::CheckCodePoints()
{
    const TTrueTypeFontManager *manager = Manager();
    if (!fGlyph || !manager)
        return;
    ShowWarning(fCodePointsWarning, CodePointsProblem(manager->FontContainer(), *fGlyph, edCodePoints->text()));
}

TGlyphOpenTypeType TGlyphPropertiesFrame::OTType() const
{
    const int item = cbGlyphType->currentIndex();
    if (item == 0)
        return gotAuto;
    // Item 3, for instance, gives class value 2. A list showing nothing gives gotUnassigned, but
    // Commit returns before asking in that case.
    return item > 0 ? TGlyphOpenTypeType(item - 1) : gotUnassigned;
}

// The result says whether the control belongs to this panel, not whether anything was committed. A
// control of the panel is therefore claimed even while fUpdating holds the commit back or no
// document is given.
bool TGlyphPropertiesFrame::CommitControl(shell::IFrameFont *aDocument, QWidget *aControl)
{
    if (!aControl || !isAncestorOf(aControl))
        return false;
    if (fUpdating > 0 || !aDocument)
        return true;
    TTrueTypeFontManager &manager = aDocument->FontManager();
    // The controller's actions take no glyph index, so the selection has to be up to date before
    // Commit. The document passed in need not be the active one; if it is not, it is asked to
    // synchronise itself.
    if (fActiveFormInfo && fActiveFormInfo->ActiveDocument() == aDocument)
        fActiveFormInfo->SyncActiveSelection();
    else
        aDocument->SyncNeeded();
    // The callback runs only for a change the controller reports, so passing through a field
    // without effect causes no refresh here.
    if (Commit(manager, aControl) && OnGlyphChanged)
        OnGlyphChanged();
    return true;
}

// Sends the value of one field to the controller and returns true only if the controller reports a
// change. Refused, unchanged and unknown controls give false.
bool TGlyphPropertiesFrame::Commit(TTrueTypeFontManager &aManager, QWidget *aControl)
{
    if (aControl == edName) {
        // A name that breaks the glyph names or the feature code stays
        // uncommitted, its warning showing why; a duplicate only warns.
        const QString name = edName->text();
        if (name.isEmpty() || name.contains(u'"')) {
            QApplication::beep();
            return false;
        }
        return aManager.ActionGlyphPropertyChange(gpName, name);
    }
    if (aControl == edCodePoints) {
        // Text that does not parse stays uncommitted, its warning showing
        // why: the controller would keep only what came before the error,
        // and a typing slip would take the glyph's code points away.
        TCharacterSelection codePoints;
        if (!codePoints.TryAssignCharactersEx(edCodePoints->text())) {
            QApplication::beep();
            return false;
        }
        // The parsed list above serves as a check alone; the controller gets the text and reads it
        // itself.
        return aManager.ActionGlyphCodepointsChange(edCodePoints->text());
    }
    // The controller records a chosen item even when it is the one shown, so
    // the lists commit only a different one: tabbing through adds no steps.
    if (aControl == cbGlyphType) {
        if (cbGlyphType->currentIndex() < 0 || cbGlyphType->currentIndex() == fShownType)
            return false;
        // Recorded before the action, so a second commit of the same item is recognised as
        // unchanged even if no refresh came in between.
        fShownType = cbGlyphType->currentIndex();
        return aManager.ActionGlyphType(OTType());
    }
    // An emptied box means the counts differ or none was typed, and neither is sent.
    if (aControl == seLigaCompCount)
        return !seLigaCompCount->text().isEmpty() &&
               aManager.ActionGlyphPropertyChange(gpLigaCount, seLigaCompCount->value());
    // The field's place in the array picks the property. A disabled field is passed over, since
    // its text is a placeholder or empty.
    for (int i = 0; i < 6; ++i)
        if (aControl == fMetricEdits[i])
            return fMetricEdits[i]->isEnabled() &&
                   aManager.ActionLayerPropertyChange(MetricProperties[i], fMetricEdits[i]->text());
    if (aControl == cbTagGlyph || aControl == cbTagLayer) {
        QComboBox &list = *static_cast<QComboBox *>(aControl);
        // A reference, so the assignment below updates the record of the list being committed and
        // leaves the other alone.
        int &shown = aControl == cbTagGlyph ? fShownTagGlyph : fShownTagLayer;
        if (list.currentIndex() < 0 || list.currentIndex() == shown)
            return false;
        shown = list.currentIndex();
        // Taking 1 away turns "No" at item 0 into -1 and item 3 into tag index 2. The last
        // argument is what separates a glyph tag from a layer tag.
        return aManager.ActionGlyphTagIndex(list.currentIndex() - 1, false,
                                            aControl == cbTagGlyph ? stGlyphs : stAllLayers);
    }
    if (aControl == mmGlyphNote)
        return aManager.ActionGlyphPropertyChange(gpNote, mmGlyphNote->toPlainText());
    return false;
}

// The glyph index is fixed when the fields are made, while the functions read and write the edits
// at the time they are called. They hold this frame by pointer and must not outlive it.
shell::TGlyphPropertyFields TGlyphPropertiesFrame::Fields()
{
    shell::TGlyphPropertyFields fields;
    fields.GlyphIndex = fGlyph ? fGlyph->GetGlyphIndex() : -1;
    fields.Name = [this] { return edName->text(); };
    fields.CodePoints = [this] { return edCodePoints->text(); };
    fields.SetCodePoints = [this](const QString &aText) { edCodePoints->setText(aText); };
    return fields;
}

void TGlyphPropertiesFrame::SelectCodePoint()
{
    TTrueTypeFontManager *manager = Manager();
    if (!manager || !fGlyph)
        return;
    TCharacterSelection codePoints;
    // The dialog starts at the first code point in the edit, or at -1 when the text is empty or
    // does not parse.
    const int first = codePoints.TryAssignCharactersEx(edCodePoints->text()) && codePoints.Count() > 0
                          ? codePoints.Items(0)
                          : -1;
    // Taken before the dialog opens: exec runs its own event loop, in which a refresh could set
    // fGlyph to something else.
    const int glyphIndex = fGlyph->GetGlyphIndex();
    TAddCharacterToGlyphIndexMappingForm form(window());
    form.Initialize(manager->FontContainer());
    form.SelectedCharacter = first;
    if (form.exec() != QDialog::Accepted)
        return;
    // Finalize comes before SelectedCharacter is read, and a negative character afterwards means
    // that nothing was chosen.
    form.Finalize();
    if (form.SelectedCharacter < 0)
        return;
    // The action takes no glyph index, so the glyph is made the whole selection first; otherwise
    // the character could go to whatever is selected by now.
    manager->SelectedGlyphList().SelectSingleGlyph(glyphIndex);
    // The controller gets the chosen character alone, without the other code points that stand in
    // the edit.
    if (manager->ActionGlyphCodepointsChange(IntToDisplayStr(form.SelectedCharacter)) && OnGlyphChanged)
        OnGlyphChanged();
}

void TGlyphPropertiesFrame::FocusFirstField()
{
    // The name is selected as a whole so that typing replaces it.
    edName->setFocus(Qt::ShortcutFocusReason);
    edName->selectAll();
}

bool TGlyphPropertiesFrame::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == edCodePoints && aEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(aEvent);
        // Alt must be the sole modifier. Returning true keeps the key from the edit; other keys go
        // on to the base class.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            SelectCodePoint();
            return true;
        }
    }
    return TKVBaseFrame::eventFilter(aWatched, aEvent);
}

TGlyphPropertiesFrame *InstallGlyphPropertiesPanel(shell::TMainFormVeltrane &aWindow)
{
    // Without the dock the caller gets null and nothing is connected.
    if (!aWindow.findChild<QDockWidget *>(QStringLiteral("dpGlyphProperties")))
        return nullptr;
    auto *frame = new TGlyphPropertiesFrame(nullptr);
    frame->AfterConstruction();
    shell::PlaceInToolPanel(aWindow, "dpGlyphProperties", *frame);
    aWindow.SetAllGenericKeyPress(*frame);
    frame->OnGlyphChanged = [&aWindow] { aWindow.InvalidateActiveFont(); };
    frame->OnGenerateName = [&aWindow](shell::TGlyphPropertyFields &aFields) {
        aWindow.FramePropertiesGenerateName(aFields);
        // The refresh follows whether or not a name was generated, since the call reports no
        // result here.
        aWindow.InvalidateActiveFont();
    };
    frame->OnGenerateCodePoint = [&aWindow](shell::TGlyphPropertyFields &aFields) {
        aWindow.FramePropertiesGenerateCodePoint(aFields);
        aWindow.InvalidateActiveFont();
    };
    // The active form info is fetched at each refresh, so the panel follows the window's current
    // glyph and layer.
    aWindow.SetPanelRefresher(QStringLiteral("dpGlyphProperties"),
                              [&aWindow, frame](TModelChanges) { frame->SetData(&aWindow.ActiveFormInfo()); });
    aWindow.SetPanelFocuser(QStringLiteral("dpGlyphProperties"), [frame] { frame->FocusFirstField(); });
    // Adds this panel to the window's list of committers. CommitControl returns false for a
    // control outside the panel, which tells the caller that the control is not this panel's to
    // commit.
    aWindow.ControlCommitters.append(shell::TMainFormVeltrane::TControlCommitter(
        [frame](shell::IFrameFont *aDocument, QWidget *aControl) { return frame->CommitControl(aDocument, aControl); }));
    return frame;
}

} // namespace vt
