/*
 * Runs a dialog that adds a script, a language, a feature or a lookup to a feature set, on one
 * stacked page for each. SetActiveObjects must come before Initialize, which fills the lists and
 * picks the start page from the objects given. Next passes the press to the handler of the page
 * shown, which reads the radio buttons, refuses bad or duplicate choices with a message, and
 * otherwise changes the set and accepts. Adding a script other than the default one takes two
 * pages: its tag waits in fEnumS until the language is accepted. The result is left in fScript,
 * fLanguage, fFeature or fLookup.
 */
#include "gui/otdesigner/tree/OpenTypeItemAddForm.h"

#include "framework/gui/HelpContext.h"
#include "framework/utils.naturalsort.h"
#include "gui/otdesigner/tree/DeleteFeatureLookupForm.h"
#include "gui/otdesigner/tree/TagChoices.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vt::otdesigner {

namespace {

bool TagIn(quint32 aTag, std::initializer_list<const char *> aTags)
{
    return std::any_of(aTags.begin(), aTags.end(), [aTag](const char *aText) { return TagOf(aText) == aTag; });
}

// "ss01" to "ss20" and "cv01" to "cv99".
bool NumberedTag(quint32 aTag, const char *aPrefix, int aLast)
{
    // For a last number of 20, "ss07" gives 7 and passes, while "ss00" and "ss21" fall outside the
    // range. "ssty" shares the prefix but is dropped at the digit test. Reading positions 2 and 3
    // relies on the tag's text being four characters long.
    const QString text = TagSignatureToString(aTag);
    if (!text.startsWith(QLatin1String(aPrefix)) || !text.at(2).isDigit() || !text.at(3).isDigit())
        return false;
    const int number = text.mid(2).toInt();
    return number >= 1 && number <= aLast;
}

// Every item of a combo box in the order its texts sort by.
template <class Less>
void SortItems(QComboBox *aCombo, Less aLess)
{
    // Text and data are copied out as pairs, so an item's tag or pointer stays with its text
    // through the sort. Clearing and refilling the combo box loses its current item, so callers
    // choose the index after this call. Equal texts keep their order because the sort is stable.
    QList<QPair<QString, QVariant>> items;
    for (int i = 0; i < aCombo->count(); ++i)
        items.append({aCombo->itemText(i), aCombo->itemData(i)});
    std::stable_sort(items.begin(), items.end(), [&](const auto &a, const auto &b) { return aLess(a.first, b.first); });
    aCombo->clear();
    for (const auto &[text, data] : items)
        aCombo->addItem(text, data);
}

bool Alphabetical(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

QComboBox *DropDown(QWidget *aParent, const char *aName)
{
    auto *combo = new QComboBox(aParent);
    combo->setObjectName(QString::fromLatin1(aName));
    combo->setMaxVisibleItems(20);
    return combo;
}

QLineEdit *TagEdit(QWidget *aParent, const char *aName)
{
    auto *edit = new QLineEdit(aParent);
    edit->setObjectName(QString::fromLatin1(aName));
    // An OpenType tag is four characters long, so more can't be typed; what is typed gets judged
    // by TryTextToTag when the page is read.
    edit->setMaxLength(4);
    return edit;
}

} // namespace

// Suggests the lookup kind that PrepareLookupPage ticks for a feature. The numbers are the button
// ids set in CreateLookupPage, so both places must change together: "ss05" gives 13, Alternate
// substitution; "liga" gives 14, Ligature substitution; "kern" gives 2, Pair adjustment. A tag
// outside the lists gets 1, Single adjustment. No tag stands in two lists, so the order of the
// tests doesn't affect the result.
int DefaultLookupKindOfFeature(quint32 aTag)
{
    if (NumberedTag(aTag, "ss", 20) || TagIn(aTag, {"trad", "rand", "ornm"}))
        return 13;
    if (NumberedTag(aTag, "cv", 99) ||
        TagIn(aTag, {"fina", "flac", "unic", "c2pc", "c2sc", "sinf", "swsh", "medi", "ital", "locl", "isol", "titl",
                     "tnam", "dnom", "lnum", "onum", "pnum", "tnum", "rvrn", "zero", "pcap", "smcp", "numr", "subs",
                     "dtls", "sups", "init", "nalt", "salt", "expt", "hist", "ruby"}))
        return 11;
    if (TagIn(aTag, {"liga", "frac", "afrc", "dlig", "hlig", "rlig", "ccmp"}))
        return 14;
    if (TagIn(aTag, {"cswh", "ordn", "calt", "rclt"}))
        return 15;
    if (aTag == TagOf("mkmk"))
        return 4;
    if (aTag == TagOf("mark"))
        return 3;
    if (TagIn(aTag, {"kern", "vkrn"}))
        return 2;
    if (aTag == TagOf("curs"))
        return 7;
    return 1;
}

TOpenTypeItemAddForm::TOpenTypeItemAddForm(QWidget *aParent)
    : TKVBaseForm(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("OpenTypeItemAddFrm"));
    auto *layout = new QVBoxLayout(this);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    layout->addWidget(lblProgress);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The order of these four calls fixes the stack indices, and CurrentPage and ShowPage convert
    // between index and TPage. A page added or moved here needs the same place in the enum.
    PageControl1->addWidget(CreateScriptPage());
    PageControl1->addWidget(CreateLanguagePage());
    PageControl1->addWidget(CreateFeaturePage());
    PageControl1->addWidget(CreateLookupPage());
    layout->addWidget(PageControl1, 1);
    auto *buttons = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    ConnectHelpButton(*btnHelp, 335);
    btnBack = new QPushButton(QStringLiteral("< &Back"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext = new QPushButton(QStringLiteral("&Next"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take the Enter key. Switching that off for these three keeps Enter on Next.
    for (QPushButton *b : {btnHelp, btnBack, btnCancel})
        b->setAutoDefault(false);
    btnNext->setDefault(true);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnNext, &QPushButton::clicked, this, &TOpenTypeItemAddForm::Next);
    connect(btnBack, &QPushButton::clicked, this, &TOpenTypeItemAddForm::Back);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QRadioButton *TOpenTypeItemAddForm::Radio(QWidget *aParent, const char *aName, const QString &aText)
{
    auto *button = new QRadioButton(aText, aParent);
    button->setObjectName(QString::fromLatin1(aName));
    return button;
}

QWidget *TOpenTypeItemAddForm::CreateScriptPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsScript"));
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral(" Script "), page);
    group->setObjectName(QStringLiteral("gbScript"));
    auto *grid = new QGridLayout(group);
    rbDefaultScript = Radio(group, "rbDefaultScript", QStringLiteral("Default script (comes with default language)"));
    // Checked before the toggled signals are connected below. ScriptSectionChanged writes to
    // btnNext, which the constructor creates after the pages, so a signal at this point would
    // reach for a button that doesn't exist yet.
    rbDefaultScript->setChecked(true);
    rbKnownScript = Radio(group, "rbKnownScript", QStringLiteral("Known script"));
    cmbKnownScript = DropDown(group, "cmbKnownScript");
    rbCustomScript = Radio(group, "rbCustomScript", QStringLiteral("Custom"));
    edCustomScript = TagEdit(group, "edCustomScript");
    grid->addWidget(rbDefaultScript, 0, 0, 1, 2);
    grid->addWidget(rbKnownScript, 1, 0);
    grid->addWidget(cmbKnownScript, 1, 1);
    grid->addWidget(rbCustomScript, 2, 0);
    grid->addWidget(edCustomScript, 2, 1);
    layout->addWidget(group);
    lbHintStep1 = new QLabel(page);
    lbHintStep1->setObjectName(QStringLiteral("lbHintStep1"));
    layout->addWidget(lbHintStep1);
    layout->addStretch();
    // The activated signal of a combo box comes from the user's choice and not from
    // setCurrentIndex, so filling the lists in code doesn't tick this radio button. The same goes
    // for textEdited against setText in the edit below.
    connect(cmbKnownScript, &QComboBox::activated, this, [this] {
        rbKnownScript->setChecked(true);
        ScriptSectionChanged();
    });
    connect(edCustomScript, &QLineEdit::textEdited, this, [this] {
        rbCustomScript->setChecked(true);
        ScriptSectionChanged();
    });
    CheckOnClick(edCustomScript, rbCustomScript);
    for (QRadioButton *b : {rbDefaultScript, rbKnownScript, rbCustomScript})
        connect(b, &QRadioButton::toggled, this, [this] { ScriptSectionChanged(); });
    return page;
}

QWidget *TOpenTypeItemAddForm::CreateLanguagePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsLanguage"));
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral(" Language "), page);
    group->setObjectName(QStringLiteral("gbLanguage"));
    auto *grid = new QGridLayout(group);
    rbDefaultLanguage = Radio(group, "rbDefaultLanguage", QStringLiteral("Default language"));
    rbDefaultLanguage->setChecked(true);
    rbKnownLanguage = Radio(group, "rbKnownLanguage", QStringLiteral("Known language"));
    cmbKnownLanguage = DropDown(group, "cmbKnownLanguage");
    rbCustomLanguage = Radio(group, "rbCustomLanguage", QStringLiteral("Custom"));
    edCustomLanguage = TagEdit(group, "edCustomLanguage");
    grid->addWidget(rbDefaultLanguage, 0, 0, 1, 2);
    grid->addWidget(rbKnownLanguage, 1, 0);
    grid->addWidget(cmbKnownLanguage, 1, 1);
    grid->addWidget(rbCustomLanguage, 2, 0);
    grid->addWidget(edCustomLanguage, 2, 1);
    layout->addWidget(group);
    layout->addStretch();
    connect(cmbKnownLanguage, &QComboBox::activated, this, [this] { rbKnownLanguage->setChecked(true); });
    connect(edCustomLanguage, &QLineEdit::textEdited, this, [this] { rbCustomLanguage->setChecked(true); });
    CheckOnClick(edCustomLanguage, rbCustomLanguage);
    return page;
}

QWidget *TOpenTypeItemAddForm::CreateFeaturePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsFeature"));
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral(" Feature "), page);
    group->setObjectName(QStringLiteral("gbFeature"));
    auto *grid = new QGridLayout(group);
    rbExistingFeature = Radio(group, "rbExistingFeature", QStringLiteral("Existing feature"));
    rbExistingFeature->setChecked(true);
    cmbExistingFeature = DropDown(group, "cmbExistingFeature");
    grid->addWidget(rbExistingFeature, 0, 0);
    grid->addWidget(cmbExistingFeature, 0, 1);
    // The first entry is also the fallback choice of PrepareFeaturePage, so moving "kern" from the
    // top changes that default. ReadFeatureTag finds the tag of a checked button in the pairs made
    // from this table.
    const struct {
        const char *name;
        const char *text;
        const char *tag;
    } fixed[] = {
        {"rbKerningFeature", "Kerning (kern)", "kern"},
        {"rbMarkBasePosFeature", "Mark positioning (mark)", "mark"},
        {"rbMarkMarkPosFeature", "Mark to mark positioning (mkmk)", "mkmk"},
        {"rbSubscriptFeature", "Subscript (subs)", "subs"},
        {"rbSmallCapitalsFeature", "Small capitals (smcp)", "smcp"},
        {"rbStandardLigaturesFeature", "Standard ligatures (liga)", "liga"},
    };
    int row = 1;
    for (const auto &f : fixed) {
        QRadioButton *button = Radio(group, f.name, QString::fromLatin1(f.text));
        fFixedFeatures.append({button, TagOf(f.tag)});
        grid->addWidget(button, row++, 0, 1, 2);
    }
    rbKnownFeature = Radio(group, "rbKnownFeature", QStringLiteral("Known feature"));
    cmbKnownFeature = DropDown(group, "cmbKnownFeature");
    rbCustomFeature = Radio(group, "rbCustomFeature", QStringLiteral("Custom"));
    edCustomFeature = TagEdit(group, "edCustomFeature");
    grid->addWidget(rbKnownFeature, row, 0);
    grid->addWidget(cmbKnownFeature, row++, 1);
    grid->addWidget(rbCustomFeature, row, 0);
    grid->addWidget(edCustomFeature, row, 1);
    layout->addWidget(group);
    layout->addStretch();
    connect(cmbExistingFeature, &QComboBox::activated, this, [this] { rbExistingFeature->setChecked(true); });
    connect(cmbKnownFeature, &QComboBox::activated, this, [this] { rbKnownFeature->setChecked(true); });
    connect(edCustomFeature, &QLineEdit::textEdited, this, [this] { rbCustomFeature->setChecked(true); });
    CheckOnClick(edCustomFeature, rbCustomFeature);
    return page;
}

QWidget *TOpenTypeItemAddForm::CreateLookupPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsLookup"));
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral(" Lookup "), page);
    group->setObjectName(QStringLiteral("gbLookup"));
    auto *groupLayout = new QVBoxLayout(group);
    // One choice across the three groups: the kind buttons carry their kind,
    // "Existing lookup" 0.
    fLookupButtons = new QButtonGroup(this);
    // Radio buttons exclude each other by themselves just among siblings of one parent, and these
    // sit in three different group boxes. The button group is what unticks a choice in another
    // box.
    fLookupButtons->setExclusive(true);
    auto *existing = new QHBoxLayout;
    rbExistingLookup = Radio(group, "rbExistingLookup", QStringLiteral("Existing lookup"));
    cmbExistingLookup = DropDown(group, "cmbExistingLookup");
    fLookupButtons->addButton(rbExistingLookup, 0);
    existing->addWidget(rbExistingLookup);
    existing->addWidget(cmbExistingLookup, 1);
    groupLayout->addLayout(existing);
    // The kind doubles as the button's id and goes unchanged to AddLookup. It must be above 0,
    // since 0 is taken by the existing lookup.
    const struct {
        const char *name;
        const char *text;
        int kind;
    } gpos[] = {
        {"rbSingleAdjustment", "Single adjustment", 1},
        {"rbPairAdjustment", "Pair adjustment", 2},
        {"rbCursiveAttachment", "Cursive attachment", 7},
        {"rbMarkToBaseAdj", "Mark to base attachment", 3},
        {"rbMarkToLigatureAdj", "Mark to ligature attachment", 6},
        {"rbMarkToMarkAdj", "Mark to mark attachment", 4},
        {"rbChainedContextPos", "Chained context positioning", 5},
    },
      gsub[] = {
          {"rbSingleSubstitution", "Single substitution", 11},
          {"rbMultipleSubstitution", "Multiple substitution (decompose)", 12},
          {"rbAlternateSubstitution", "Alternate substitution", 13},
          {"rbLigatureSubstitution", "Ligature substitution", 14},
          {"rbChainedContextSub", "Chained context substitution", 15},
          {"rbRevChainedContextSub", "Reverse chaining context substitution", 17},
      };
    auto *tables = new QHBoxLayout;
    auto *positioning = new QGroupBox(QStringLiteral(" Glyph Positioning (GPOS) "), group);
    positioning->setObjectName(QStringLiteral("gbGlyphPositioning"));
    auto *positioningLayout = new QVBoxLayout(positioning);
    for (const auto &b : gpos) {
        QRadioButton *button = Radio(positioning, b.name, QString::fromLatin1(b.text));
        fLookupButtons->addButton(button, b.kind);
        positioningLayout->addWidget(button);
    }
    auto *substitution = new QGroupBox(QStringLiteral(" Glyph Substitution (GSUB) "), group);
    substitution->setObjectName(QStringLiteral("gbGlyphSubstitution"));
    auto *substitutionLayout = new QVBoxLayout(substitution);
    for (const auto &b : gsub) {
        QRadioButton *button = Radio(substitution, b.name, QString::fromLatin1(b.text));
        fLookupButtons->addButton(button, b.kind);
        substitutionLayout->addWidget(button);
    }
    substitutionLayout->addStretch();
    tables->addWidget(positioning);
    tables->addWidget(substitution);
    groupLayout->addLayout(tables);
    layout->addWidget(group);
    connect(cmbExistingLookup, &QComboBox::activated, this, [this] { rbExistingLookup->setChecked(true); });
    return page;
}

// To be called before Initialize, which derives the start page and the place of a new lookup from
// these pointers. Null is allowed and means that nothing is given at that level.
void TOpenTypeItemAddForm::SetActiveObjects(TOpenTypeFeatureScript *aScript, TOpenTypeFeatureLanguage *aLanguage,
                                            TOpenTypeFeature *aFeature, TAbstractFeatureSetLookup *aLookup)
{
    fScript = aScript;
    fLanguage = aLanguage;
    fFeature = aFeature;
    fLookup = aLookup;
}

void TOpenTypeItemAddForm::FillLists()
{
    // The lists are appended to without being cleared, so Initialize belongs to a form that has
    // just been created.
    for (int i = 0; i < OpenTypeScriptTableCount; ++i)
        cmbKnownScript->addItem(TagChoiceText(OpenTypeScriptTable[i].Description, ScriptTagToText(OpenTypeScriptTable[i].Script)),
                                OpenTypeScriptTable[i].Script);
    SortItems(cmbKnownScript, Alphabetical);
    // Looked up after the sort, since sorting changes the indices. A set that has no "latn" script
    // yet gets it preselected; otherwise the first script of the sorted list becomes current and
    // the radio buttons are left alone.
    const int latin = cmbKnownScript->findData(TagOf("latn"));
    if (!fFeatureSet->Scripts().FindByTag(TagOf("latn")) && latin >= 0) {
        rbKnownScript->setChecked(true);
        cmbKnownScript->setCurrentIndex(latin);
    } else {
        cmbKnownScript->setCurrentIndex(0);
    }
    for (int i = 0; i < OpenTypeLanguageTableCount; ++i)
        cmbKnownLanguage->addItem(
            TagChoiceText(OpenTypeLanguageTable[i].Description, LanguageTagToText(OpenTypeLanguageTable[i].Language)),
            OpenTypeLanguageTable[i].Language);
    SortItems(cmbKnownLanguage, Alphabetical);
    cmbKnownLanguage->setCurrentIndex(0);
    for (int i = 0; i < OpenTypeFeatureTableCount; ++i)
        if (!OpenTypeFeatureTable[i].Deprecated)
            cmbKnownFeature->addItem(
                TagChoiceText(OpenTypeFeatureTable[i].Description, FeatureTagToText(OpenTypeFeatureTable[i].Feature)),
                OpenTypeFeatureTable[i].Feature);
    // Natural order compares runs of digits as numbers, so a text with 2 comes before the same
    // text with 10; a plain text sort would put 10 first.
    SortItems(cmbKnownFeature, [](const QString &a, const QString &b) { return NaturalCompare(a, b) < 0; });
    cmbKnownFeature->setCurrentIndex(0);
}

void TOpenTypeItemAddForm::Initialize(TOpenTypeFeatureSet *aFeatureSet)
{
    fFeatureSet = aFeatureSet;
    FillLists();
    // Taken now, while fLookup still is the lookup selected on entry; NextOnLookupPage moves a new
    // lookup to the index after it. The -2 says that none was given, and a negative index leaves
    // the new lookup where AddLookup put it.
    fLookupIndex = fLookup ? fFeatureSet->Lookups().IndexOf(fLookup) : -2;
    // The deepest object given decides, so the tests run from feature up to script: a script and a
    // language without a feature lead to "Add Feature", a script alone to "Add Language". The two
    // flags open the lookup or feature page without needing a parent object.
    if (fFeature || fCanAddUnlinkedLookup) {
        setWindowTitle(QStringLiteral("Add Lookup"));
        fStartTab = tsLookup;
    } else if (fLanguage || fAddingUnlinkedFeature) {
        setWindowTitle(QStringLiteral("Add Feature"));
        fStartTab = tsFeature;
    } else if (fScript) {
        setWindowTitle(QStringLiteral("Add Language"));
        fStartTab = tsLanguage;
    } else {
        setWindowTitle(QStringLiteral("Add Script"));
        fStartTab = tsScript;
    }
    // NextOnScriptPage would refuse a second default script, so the choice is disabled and the
    // tick moves to a button that can be used.
    if (fFeatureSet->Scripts().FindByTag(kDefaultScriptTag)) {
        rbDefaultScript->setEnabled(false);
        rbKnownScript->setChecked(true);
    }
    ShowPage(fStartTab);
    btnBack->hide();
}

TOpenTypeItemAddForm::TPage TOpenTypeItemAddForm::CurrentPage() const
{
    return TPage(PageControl1->currentIndex());
}

// The default script is the one choice that finishes on this page, because NextOnScriptPage adds
// its default language along with it; hint and caption follow. On other pages the caption belongs
// to ShowPage, hence the early return.
void TOpenTypeItemAddForm::ScriptSectionChanged()
{
    if (CurrentPage() != tsScript)
        return;
    const bool finish = rbDefaultScript->isChecked();
    lbHintStep1->setText(finish ? QStringLiteral("Click Finish to add the default script along with default language.")
                                : QStringLiteral("Click Next to continue, or click Cancel to exit."));
    btnNext->setText(finish ? QStringLiteral("&Finish") : QStringLiteral("&Next"));
}

QString TOpenTypeItemAddForm::ScriptText() const
{
    // While a new script is being added there is no script object yet, just the tag kept by
    // NextOnScriptPage, so its description serves as the name.
    return fScript ? fScript->DisplayName() : ScriptTagToDescription(fEnumS);
}

void TOpenTypeItemAddForm::ShowPage(TPage aPage)
{
    PageControl1->setCurrentIndex(aPage);
    // Reset first, because the script page may have left "Finish" there; the script and lookup
    // pages set their own caption below.
    btnNext->setText(QStringLiteral("&Next"));
    switch (aPage) {
    case tsScript:
        lblProgress->clear();
        ScriptSectionChanged();
        break;
    case tsLanguage: PrepareLanguagePage(); break;
    case tsFeature: PrepareFeaturePage(); break;
    case tsLookup: PrepareLookupPage(); break;
    }
}

void TOpenTypeItemAddForm::PrepareLanguagePage()
{
    // NextOnLanguagePage would refuse a second default language, so the choice is taken away and
    // the tick moves on. A new script has no object yet and keeps the default language on offer.
    if (fScript && fScript->DefaultLanguage()) {
        rbDefaultLanguage->setEnabled(false);
        rbKnownLanguage->setChecked(true);
    }
    lblProgress->setText(ScriptText());
}

void TOpenTypeItemAddForm::PrepareFeaturePage()
{
    cmbExistingFeature->clear();
    if (fAddingUnlinkedFeature) {
        rbExistingFeature->setEnabled(false);
        cmbExistingFeature->setEnabled(false);
        fFixedFeatures.first().first->setChecked(true);
    } else {
        // Features are left out by tag, not by identity: if the language has a "kern" feature,
        // another feature with that tag isn't listed either. Without a language the whole set is
        // offered. The item data is a bare pointer to a feature owned by the set, which
        // NextOnFeaturePage casts back.
        for (const auto &feature : fFeatureSet->Features())
            if (!fLanguage || !fLanguage->ContainsFeature(feature->Tag()))
                cmbExistingFeature->addItem(feature->DisplayNameEx(), QVariant::fromValue<void *>(feature.get()));
        const bool any = cmbExistingFeature->count() > 0;
        rbExistingFeature->setEnabled(any);
        cmbExistingFeature->setEnabled(any);
        if (any)
            cmbExistingFeature->setCurrentIndex(0);
        else
            fFixedFeatures.first().first->setChecked(true);
    }
    lblProgress->setText(fScript && fLanguage ? ScriptText() + QStringLiteral(" -> ") + fLanguage->DisplayName() : QString());
}

void TOpenTypeItemAddForm::PrepareLookupPage()
{
    btnNext->setText(QStringLiteral("&Finish"));
    cmbExistingLookup->clear();
    if (fCanAddUnlinkedLookup) {
        rbExistingLookup->setEnabled(false);
        cmbExistingLookup->setEnabled(false);
        CheckLookupKind(1);
    } else {
        // Here the test is by identity: a lookup the feature already uses is skipped, while others
        // of the same kind remain on offer.
        for (const auto &lookup : fFeatureSet->Lookups())
            if (!fFeature || !fFeature->Lookups().Contains(lookup.get()))
                cmbExistingLookup->addItem(lookup->DisplayNameEx(), QVariant::fromValue<void *>(lookup.get()));
        SortItems(cmbExistingLookup, Alphabetical);
        const bool any = cmbExistingLookup->count() > 0;
        rbExistingLookup->setEnabled(any);
        cmbExistingLookup->setEnabled(any);
        if (any)
            cmbExistingLookup->setCurrentIndex(0);
        // A new lookup is preselected even when existing ones are on offer, with the kind that
        // suits the feature's tag: for "mark" that is 3, Mark to base attachment.
        CheckLookupKind(fFeature ? DefaultLookupKindOfFeature(fFeature->Tag()) : 1);
    }
    if (!fFeature)
        lblProgress->clear();
    else if (fScript && fLanguage)
        lblProgress->setText(ScriptText() + QStringLiteral(" -> ") + fLanguage->DisplayName() + QStringLiteral(" -> ") +
                             fFeature->DisplayName());
    else
        lblProgress->setText(fFeature->DisplayName());
}

int TOpenTypeItemAddForm::CheckedLookupKind() const
{
    // checkedId gives -1 when no button is checked and 0 for the existing lookup; both become -1,
    // so a positive result is a kind that can be created.
    return fLookupButtons->checkedId() > 0 ? fLookupButtons->checkedId() : -1;
}

void TOpenTypeItemAddForm::CheckLookupKind(int aKind)
{
    if (QAbstractButton *button = fLookupButtons->button(aKind))
        button->setChecked(true);
}

// False means that no usable script was given, and aTag must not be used then. With nothing
// current in the list, currentData would read as 0, so the index decides.
bool TOpenTypeItemAddForm::ReadScriptTag(quint32 &aTag) const
{
    if (rbDefaultScript->isChecked()) {
        aTag = kDefaultScriptTag;
        return true;
    }
    if (rbKnownScript->isChecked()) {
        aTag = cmbKnownScript->currentData().toUInt();
        return cmbKnownScript->currentIndex() >= 0;
    }
    return rbCustomScript->isChecked() && TryTextToTag(edCustomScript->text(), aTag);
}

// The tag 0 stands for the default language and is a valid answer, so a caller has to go by the
// return value rather than test the tag.
bool TOpenTypeItemAddForm::ReadLanguageTag(quint32 &aTag) const
{
    if (rbDefaultLanguage->isChecked()) {
        aTag = 0;
        return true;
    }
    if (rbKnownLanguage->isChecked()) {
        aTag = cmbKnownLanguage->currentData().toUInt();
        return cmbKnownLanguage->currentIndex() >= 0;
    }
    return rbCustomLanguage->isChecked() && TryTextToTag(edCustomLanguage->text(), aTag);
}

// Covers the fixed, known and custom buttons. The existing feature isn't among them and ends in
// false, so NextOnFeaturePage deals with that choice before it calls this.
bool TOpenTypeItemAddForm::ReadFeatureTag(quint32 &aTag) const
{
    for (const auto &[button, tag] : fFixedFeatures)
        if (button->isChecked()) {
            aTag = tag;
            return true;
        }
    if (rbKnownFeature->isChecked()) {
        aTag = cmbKnownFeature->currentData().toUInt();
        return cmbKnownFeature->currentIndex() >= 0;
    }
    return rbCustomFeature->isChecked() && TryTextToTag(edCustomFeature->text(), aTag);
}

void TOpenTypeItemAddForm::Next()
{
    switch (CurrentPage()) {
    case tsScript: NextOnScriptPage(); break;
    case tsLanguage: NextOnLanguagePage(); break;
    case tsFeature: NextOnFeaturePage(); break;
    case tsLookup: NextOnLookupPage(); break;
    }
}

void TOpenTypeItemAddForm::NextOnScriptPage()
{
    quint32 tag = 0;
    if (!ReadScriptTag(tag)) {
        ShowInputError(QStringLiteral("Please provide a valid script."));
        return;
    }
    if (fFeatureSet->Scripts().FindByTag(tag)) {
        ShowInputError(QStringLiteral("This script already exists. Please provide another script."));
        return;
    }
    // The default script needs no language page, so script and language are added together and the
    // dialog closes. A custom tag that equals it leads here too, because the tag is tested and not
    // the button.
    if (tag == kDefaultScriptTag) {
        fScript = fFeatureSet->AddScript(tag);
        fLanguage = fFeatureSet->AddLanguage(fScript, 0);
        accept();
        return;
    }
    // For other scripts just the tag is kept. Nothing enters the set until the language is
    // accepted, so Cancel or Back on the next page leaves no empty script behind.
    fEnumS = tag;
    ShowPage(tsLanguage);
    btnBack->show();
}

void TOpenTypeItemAddForm::NextOnLanguagePage()
{
    quint32 tag = 0;
    if (!ReadLanguageTag(tag)) {
        ShowInputError(QStringLiteral("Please provide a valid language."));
        return;
    }
    // The script is created after the language tag has been read, so a bad tag can't leave a
    // script without a language. The refusals below concern a script that was passed in.
    if (!fScript) {
        fScript = fFeatureSet->AddScript(fEnumS);
    } else if (tag == 0 && fScript->DefaultLanguage()) {
        ShowInputError(QStringLiteral("The default language already exists. Please provide another language."));
        return;
    } else if (fScript->ContainsLanguage(tag)) {
        ShowInputError(QStringLiteral("This language already exists. Please provide another language."));
        return;
    } else if (fScript->Tag() == kDefaultScriptTag && tag != 0) {
        ShowInputError(QStringLiteral("The default script is only allowed in combination with a default language. "
                                      "No other languages are allowed."));
        return;
    }
    fLanguage = fFeatureSet->AddLanguage(fScript, tag);
    fScript->Languages().SortByName();
    accept();
}

void TOpenTypeItemAddForm::NextOnFeaturePage()
{
    TOpenTypeFeature *feature = nullptr;
    if (rbExistingFeature->isChecked() && rbExistingFeature->isEnabled()) {
        feature = static_cast<TOpenTypeFeature *>(cmbExistingFeature->currentData().value<void *>());
    } else {
        quint32 tag = 0;
        if (!ReadFeatureTag(tag)) {
            ShowInputError(QStringLiteral("Please provide a valid feature."));
            return;
        }
        if (!fAddingUnlinkedFeature && fLanguage && fLanguage->ContainsFeature(tag)) {
            ShowInputError(QStringLiteral("This feature already exists. Please provide another feature."));
            return;
        }
        feature = fFeatureSet->AddFeature(tag);
        // The unique name has to be settled before the sort, which goes by name; the other way
        // round, a renamed feature could end up out of place.
        fFeatureSet->Features().ForceUniqueName(feature);
        fFeatureSet->Features().SortByNaturalName();
    }
    if (!feature)
        return;
    // An existing feature is linked, not copied, so languages can share it. In the unlinked mode
    // the feature stays in the set without a language.
    if (!fAddingUnlinkedFeature && fLanguage)
        fLanguage->Features().Add(feature);
    fFeature = feature;
    accept();
}

void TOpenTypeItemAddForm::NextOnLookupPage()
{
    TAbstractFeatureSetLookup *lookup = nullptr;
    const int kind = CheckedLookupKind();
    if (rbExistingLookup->isChecked()) {
        lookup = static_cast<TAbstractFeatureSetLookup *>(cmbExistingLookup->currentData().value<void *>());
    } else if (kind > 0) {
        lookup = fFeatureSet->AddLookup(kind);
        fFeatureSet->Lookups().InitForFirstUse(lookup);
        // Right after the lookup selected on entry.
        if (fLookupIndex >= 0) {
            // The new lookup's index is asked for rather than assumed. With the selected lookup at
            // index 3, the new one goes to index 4.
            TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
            lookups.Move(lookups.IndexOf(lookup), fLookupIndex + 1);
        }
    }
    if (!lookup)
        return;
    if (!fCanAddUnlinkedLookup && fFeature) {
        fFeature->Lookups().Add(lookup);
        // The flag is added with OR so that flags already set survive. This applies to an existing
        // lookup as well as to a new one.
        if (fFeatureSet->FeatureInRTL(fFeature))
            lookup->SetFlags(lookup->Flags() | kLookupFlagRightToLeft);
    }
    fLookup = lookup;
    accept();
}

// The button first appears when NextOnScriptPage opens the language page. Going back has nothing
// to undo in the set, since the next choice simply overwrites fEnumS.
void TOpenTypeItemAddForm::Back()
{
    switch (CurrentPage()) {
    case tsLanguage:
        ShowPage(tsScript);
        btnBack->hide();
        break;
    case tsFeature: ShowPage(tsLanguage); break;
    case tsLookup: ShowPage(tsFeature); break;
    case tsScript: break;
    }
    // Asked after the switch, so this is the page now shown; at the start page there is nothing
    // further back.
    if (CurrentPage() == fStartTab)
        btnBack->hide();
}

} // namespace vt::otdesigner
