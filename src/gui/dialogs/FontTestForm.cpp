/*
 * Lets the user type and print text in the font under test, choosing from a list of text samples.
 * The caller sets the font name and the colour warning, then calls Initialize, which loads
 * settings and samples; Finalize writes them back. The sample collection holds both the stored
 * samples and the current title and text, and the list box and the memo mirror it. Picking a
 * sample fills the memo, while typing detaches the memo from the sample and updates the current
 * text. The fFilling flag tells such filling from typing.
 */
#include "gui/dialogs/FontTestForm.h"

#include "framework/Format.h"
#include "framework/localization/LanguageManager.h"
#include "gui/dialogs/PrinterChoice.h"
#include "gui/dialogs/ScreenDensityWatch.h"
#include "gui/dialogs/SampleTextForm.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/gui.scaling.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextDocument>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace vt::dialogs {

namespace {

const TSnippetRec SInfoBasic{
    QStringLiteral("GlobalFontTestInfoBasic"),
    QStringLiteral("While this Test Font dialog is open, you can also use your font in other software. The font has "
                   "a temporary name: %s")};
const TSnippetRec SInfoColor{
    QStringLiteral("GlobalFontTestInfoColor"),
    QStringLiteral("Unfortunately this test dialog does not support color fonts yet. For now use the Preview panel "
                   "(F8) or test your font as web font (CTRL-F5).")};
const TSnippetRec SSamplesNotSaved{QStringLiteral("FontTestFrm.SamplesNotSaved"),
                                   QStringLiteral("The text samples could not be saved to \"%s\": %s")};

// Point sizes allowed in the size box. Stored settings and steps by the wheel are held to the same
// range.
constexpr int kMinimumSize = 4;
constexpr int kMaximumSize = 512;
// Designed at 96 pixels per inch.
constexpr int kSizeEditWidth = 64;
constexpr int kToolbarIconSize = 16;
const QString kTestWindowPositionKey = QStringLiteral("Test Window");

} // namespace

void RegisterFontTestSnippets()
{
    RegisterSnippet(SInfoBasic);
    RegisterSnippet(SInfoColor);
    RegisterSnippet(SSamplesNotSaved);
}

// Together with MemoText this converts between the memo's text and a list of lines without loss:
// "a\n\nb" gives three lines, the middle one empty. Empty text gives one empty line and not an
// empty list, though both join back to empty text.
QStringList MemoLines(const QString &aText)
{
    return aText.split(u'\n');
}

QString MemoText(const QStringList &aLines)
{
    return aLines.join(u'\n');
}

// Takes up to 20 characters from the first one that is not trimmed. Two blanks, a line break and
// "The quick brown fox jumps" give first = 3 and the title "The quick brown fox ", whose last
// blank stays because the cut comes after the trimming. Text of blanks alone gives an empty title.
QString SampleTitleFromText(const QString &aText)
{
    // Only blanks and line breaks are trimmed, as tabs may be part of a title.
    auto trimmed = [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; };
    qsizetype first = 0;
    qsizetype last = aText.size();
    while (first < last && trimmed(aText.at(first)))
        ++first;
    while (last > first && trimmed(aText.at(last - 1)))
        --last;
    return aText.mid(first, qMin<qsizetype>(20, last - first));
}

// Builds and connects the widgets without touching the samples file. The settings are held by
// reference and have to outlive the form.
TFontTestForm::TFontTestForm(QWidget *aOwner, shell::TAppSettings &aSettings, const QString &aSamplesFile)
    : TKVBaseForm(aOwner), fSettings(aSettings), fSamplesFile(aSamplesFile)
{
    setObjectName(QStringLiteral("FontTestForm"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(700, 450);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *toolbar = fToolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbPrintPreview"));
    fFontSize = new QSpinBox(toolbar);
    fFontSize->setObjectName(QStringLiteral("seFontSize"));
    fFontSize->setRange(kMinimumSize, kMaximumSize);
    toolbar->addWidget(fFontSize);
    // The text shows where the desktop's theme has no picture.
    auto toggle = [&](const char *aName, const QString &aText, const char *aIcon) {
        auto *button = new QToolButton(toolbar);
        button->setObjectName(QString::fromLatin1(aName));
        button->setText(aText);
        button->setIcon(QIcon::fromTheme(QString::fromLatin1(aIcon)));
        button->setCheckable(true);
        // Without focus of its own, the button leaves the caret and selection in the memo while
        // the style is switched.
        button->setFocusPolicy(Qt::NoFocus);
        toolbar->addWidget(button);
        connect(button, &QToolButton::toggled, this, [this] { applyFont(); });
        return button;
    };
    fUnderline = toggle("btnFontTestUnderline", QStringLiteral("U"), "format-text-underline");
    fUnderline->setToolTip(QStringLiteral("Underline"));
    fStrikeOut = toggle("btnFontTestStrikeThrough", QStringLiteral("S"), "format-text-strikethrough");
    fStrikeOut->setToolTip(QStringLiteral("Strikeout"));
    fSamples = new QComboBox(toolbar);
    fSamples->setObjectName(QStringLiteral("cbTextSamples"));
    fSamples->setMinimumWidth(200);
    toolbar->addWidget(fSamples);
    // Keeps Print and Close at the right end however wide the window is.
    auto *spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    QAction *print = toolbar->addAction(QStringLiteral("Print"), this, &TFontTestForm::Print);
    print->setObjectName(QStringLiteral("btnFontTestPrint"));
    print->setToolTip(QStringLiteral("Print"));
    print->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    toolbar->addSeparator();
    auto *close = new QPushButton(QStringLiteral("Close"), toolbar);
    close->setObjectName(QStringLiteral("btnFontTestClose"));
    // Push buttons in a dialog are auto-default, so Enter in the size box could otherwise press
    // Close.
    close->setAutoDefault(false);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    toolbar->addWidget(close);
    layout->addWidget(toolbar);

    fMemo = new QPlainTextEdit(this);
    fMemo->setObjectName(QStringLiteral("mmFontTest"));
    fMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Makes the memo send customContextMenuRequested, so showMemoMenu replaces the built-in menu.
    fMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(fMemo, 1);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sb"));
    status->setSizeGripEnabled(false);
    fInfo = new QLabel(status);
    fInfo->setObjectName(QStringLiteral("lblFontColorWarning"));
    status->addWidget(fInfo, 1);
    layout->addWidget(status);

    fRightToLeft = new QAction(QStringLiteral("&Right to Left Reading Order"), this);
    fRightToLeft->setCheckable(true);
    // The text option sets the direction of the paragraphs, the layout direction that of the
    // widget itself, such as the side of its scroll bar. Both have to change together.
    connect(fRightToLeft, &QAction::toggled, this, [this](bool aOn) {
        fMemo->document()->setDefaultTextOption([&] {
            QTextOption option = fMemo->document()->defaultTextOption();
            option.setTextDirection(aOn ? Qt::RightToLeft : Qt::LeftToRight);
            return option;
        }());
        fMemo->setLayoutDirection(aOn ? Qt::RightToLeft : Qt::LeftToRight);
    });

    connect(fFontSize, &QSpinBox::valueChanged, this, [this] { applyFont(); });
    // activated comes when the user picks an entry and not when code sets the index. The index
    // changes in memoChanged and fillSampleList therefore do not lead back to sampleChosen.
    connect(fSamples, &QComboBox::activated, this, &TFontTestForm::sampleChosen);
    connect(fMemo, &QPlainTextEdit::textChanged, this, &TFontTestForm::memoChanged);
    connect(fMemo, &QPlainTextEdit::customContextMenuRequested, this, &TFontTestForm::showMemoMenu);
    // Wheel events over the text arrive at the memo's viewport, so the filter has to sit there to
    // act before the text scrolls. The form is filtered too, for wheel events that reach it.
    fMemo->viewport()->installEventFilter(this);
    installEventFilter(this);
    auto *density = new TScreenDensityWatch(*this, [this](int aPPI) { applyDensity(aPPI); });
    // Sizes the controls for the present density right away; the callback above handles the
    // densities reported later.
    applyDensity(density->PPI());
}

// Sizes are computed from the 96 ppi values each time and not from the present ones, so rounding
// does not add up over several changes.
void TFontTestForm::applyDensity(int aPPI)
{
    fFontSize->setMinimumWidth(gui::scaling::ScaleFrom96(kSizeEditWidth, aPPI));
    const int icon = gui::scaling::ScaleFrom96(kToolbarIconSize, aPPI);
    fToolbar->setIconSize(QSize(icon, icon));
    for (QToolButton *button : {fUnderline, fStrikeOut})
        button->setIconSize(QSize(icon, icon));
}

// TheFontName and ShowColorWarning have to be set before this call, since the status text and the
// memo's font depend on them.
void TFontTestForm::Initialize()
{
    // The font was only just announced; give the other programs a moment.
    QThread::msleep(250);
    if (ShowColorWarning) {
        fInfo->setText(SnippetText(SInfoColor));
        fInfo->setStyleSheet(QStringLiteral("color: red"));
    } else {
        fInfo->setText(Format(SnippetText(SInfoBasic), {TheFontName}));
    }
    // The size is set silently, as applyFont runs once at the end with every control in place. A
    // stored size outside the range is brought to its nearest end: 0 becomes 4 and 1000 becomes
    // 512.
    fFontSize->blockSignals(true);
    fFontSize->setValue(qBound(kMinimumSize, int(fSettings.PreviewFontSize), kMaximumSize));
    fFontSize->blockSignals(false);
    fRightToLeft->setChecked(fSettings.FontTestRightToLeftReadingOrder);
    fUnderline->setChecked(fSettings.FontTestUnderline);
    fStrikeOut->setChecked(fSettings.FontTestStrikeThrough);
    if (QFileInfo::exists(fSamplesFile))
        fTextSamples.LoadFromFile(fSamplesFile);
    // Covers a missing file as well as one that yields no samples, so the list is rebuilt in
    // either case.
    if (fTextSamples.Count() == 0)
        fTextSamples.RebuildTextSamples();
    // From here on the collection is loaded, and list, memo and font are filled from it in turn.
    fillSampleList();
    showCurrentText();
    applyFont();
    FontOverviewFrmPositionHelper::RestoreFormPosition(*this, kTestWindowPositionKey, true);
    fMemo->setFocus();
}

// Reads the widgets, so it has to run while the form still exists. The settings are taken over
// before the samples are saved, and a failed save costs the user a warning but not the settings.
void TFontTestForm::Finalize()
{
    fSettings.PreviewFontSize = fFontSize->value();
    fSettings.FontTestUnderline = fUnderline->isChecked();
    fSettings.FontTestStrikeThrough = fStrikeOut->isChecked();
    fSettings.FontTestRightToLeftReadingOrder = fRightToLeft->isChecked();
    FontOverviewFrmPositionHelper::StoreFormPosition(*this, kTestWindowPositionKey, true);
    // The folder may not exist yet on a first run, and saving does not have to create it this way.
    QDir().mkpath(QFileInfo(fSamplesFile).absolutePath());
    QString why;
    if (!fTextSamples.SaveToFile(fSamplesFile, &why))
        QMessageBox::warning(this, windowTitle(), Format(SnippetText(SSamplesNotSaved), {fSamplesFile, why}));
}

// Rebuilds the list in the collection's order, so an index in the list is also the index of the
// sample.
void TFontTestForm::fillSampleList()
{
    fFilling = true;
    fSamples->clear();
    for (int i = 0; i < fTextSamples.Count(); ++i)
        fSamples->addItem(fTextSamples.TextSample(i).Title);
    // With no sample chosen the list shows the current title all the same.
    fSamples->setPlaceholderText(fTextSamples.CurrentTitle());
    // Set last, because clearing and adding entries can move the current index. An index of -1
    // selects nothing, and the placeholder then shows the title.
    fSamples->setCurrentIndex(fTextSamples.ItemIndex());
    fFilling = false;
}

// Replaces the memo's text with that of the sample. The collection's index has to be set first,
// since the title and text are then read from the collection.
void TFontTestForm::sampleChosen(int aIndex)
{
    fTextSamples.SetItemIndex(aIndex);
    fSamples->setPlaceholderText(fTextSamples.CurrentTitle());
    showCurrentText();
}

// setPlainText emits textChanged at once. fFilling makes memoChanged ignore that signal, which it
// would otherwise take for typing.
void TFontTestForm::showCurrentText()
{
    fFilling = true;
    fMemo->setPlainText(MemoText(fTextSamples.CurrentText()));
    fMemo->moveCursor(QTextCursor::Start);
    fFilling = false;
}

void TFontTestForm::memoChanged()
{
    if (fFilling)
        return;
    const QString text = fMemo->toPlainText();
    const int chosen = fSamples->currentIndex();
    // The texts are compared because textChanged also comes for mere changes of format, which must
    // not detach the sample. If "Pangram" is chosen and one letter is typed, the list goes to -1
    // and shows "Pangram" as its placeholder, while the stored sample keeps its text. Typing the
    // letter away again does not select the sample anew.
    if (chosen >= 0 && chosen < fTextSamples.Count() &&
        text != MemoText(fTextSamples.TextSample(chosen).Text)) {
        // The title has to be copied before the index is cleared, as currentText is empty
        // afterwards.
        fSamples->setPlaceholderText(fSamples->currentText());
        fSamples->setCurrentIndex(-1);
        fTextSamples.SetItemIndex(-1);
    }
    // Title and text are stored after the index is changed, so the collection ends up with what
    // the memo shows.
    fTextSamples.SetCurrentTitle(fSamples->currentIndex() >= 0 ? fSamples->currentText()
                                                               : fSamples->placeholderText());
    fTextSamples.SetCurrentText(MemoLines(text));
}

// Builds the font afresh from all controls, so a change to one of them keeps the others' settings.
void TFontTestForm::applyFont()
{
    QFont font(TheFontName);
    font.setPointSize(fFontSize->value());
    font.setUnderline(fUnderline->isChecked());
    font.setStrikeOut(fStrikeOut->isChecked());
    fMemo->setFont(font);
}

// Goes through the size box, whose valueChanged signal applies the font. At either end of the
// range the value stays the same and nothing happens.
void TFontTestForm::stepSize(int aDelta)
{
    fFontSize->setValue(qBound(kMinimumSize, fFontSize->value() + aDelta, kMaximumSize));
}

// Ctrl with the wheel changes the size by one point per event, however large the movement. The
// event is consumed even when its vertical movement is 0; without Ctrl the wheel scrolls as usual.
bool TFontTestForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(aEvent);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                stepSize(delta > 0 ? 1 : -1);
            return true;
        }
    }
    return TKVBaseForm::eventFilter(aWatched, aEvent);
}

void TFontTestForm::showMemoMenu(const QPoint &aPosition)
{
    QMenu menu(this);
    const bool selected = fMemo->textCursor().hasSelection();
    menu.addAction(QStringLiteral("&Add to Text Samples"), this, &TFontTestForm::AddToTextSamples);
    menu.addSeparator();
    // Cut, Copy and Delete need a selection, which is read once before the menu opens.
    menu.addAction(QStringLiteral("Cu&t"), QKeySequence::Cut, fMemo, &QPlainTextEdit::cut)->setEnabled(selected);
    menu.addAction(QStringLiteral("&Copy"), QKeySequence::Copy, fMemo, &QPlainTextEdit::copy)->setEnabled(selected);
    menu.addAction(QStringLiteral("&Paste"), QKeySequence::Paste, fMemo, &QPlainTextEdit::paste);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Print..."), this, &TFontTestForm::Print);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Delete"), this, [this] { fMemo->textCursor().removeSelectedText(); })
        ->setEnabled(selected);
    menu.addAction(QStringLiteral("&Select All"), QKeySequence::SelectAll, fMemo, &QPlainTextEdit::selectAll);
    menu.addSeparator();
    // This action belongs to the form and not to the menu, so its check mark outlives the menu and
    // Finalize can store it.
    menu.addAction(fRightToLeft);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Edit Text Samples"), this, &TFontTestForm::EditTextSamples);
    // The position is given in the viewport's coordinates and has to be mapped from there.
    menu.exec(fMemo->viewport()->mapToGlobal(aPosition));
}

// Stores the whole memo as a new last sample and makes it the chosen one. The index is set before
// the list is refilled, because fillSampleList takes its selection from the collection.
void TFontTestForm::AddToTextSamples()
{
    const QString text = fMemo->toPlainText();
    fTextSamples.Add(SampleTitleFromText(text), MemoLines(text));
    fTextSamples.SetItemIndex(fTextSamples.Count() - 1);
    fillSampleList();
}

// The editor works on its own copy, so cancelling leaves the samples here as they were. Its
// Initialize needs the copy in place, and its Finalize runs before the result is read back.
void TFontTestForm::EditTextSamples()
{
    auto form = MakeForm<TSampleTextForm>(this);
    form->TheTextSamples().Assign(fTextSamples);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return;
    form->Finalize();
    fTextSamples.Assign(form->TheTextSamples());
    fillSampleList();
    // The chosen sample may have been edited, so its text is shown anew. With none chosen (-1) the
    // memo keeps the text the user typed.
    if (fTextSamples.ItemIndex() >= 0) {
        fTextSamples.SetItemIndex(fTextSamples.ItemIndex());
        showCurrentText();
    }
}

// Prints the memo's whole text, not just a selection, in the memo's present font. No printer means
// the job was not to go ahead, and nothing is printed.
void TFontTestForm::Print()
{
    const std::shared_ptr<QPrinter> printer =
        PrinterForJob(this, QStringLiteral("Veltrane -- Testing font"), 0, true);
    if (!printer)
        return;
    // A separate document is laid out for the printer, so the one on screen is left alone.
    QTextDocument document;
    document.setDefaultFont(fMemo->font());
    document.setPlainText(fMemo->toPlainText());
    document.print(printer.get());
}

} // namespace vt::dialogs
