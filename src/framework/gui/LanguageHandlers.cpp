/*
 * Moves texts between the standard Qt widgets and the translation data, in both directions. For
 * each family of widgets AddProperties reads texts and, for some, sizes or entries, and
 * SetProperties writes back the properties a translation holds; both test the object first and
 * return false for one they do not serve. The handlers keep no state of their own, so a list entry
 * is matched to its text by position, and lists of another length are left untouched.
 * RegisterLanguageHandlers installs the handlers and the host callbacks that classify widgets,
 * list the program's windows and set the layout direction.
 */
#include "framework/gui/LanguageHandlers.h"

#include "framework/gui/Forms.KVBase.h"
#include "framework/gui/Frames.KVBase.h"
#include "framework/localization/LanguageManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace vt {

namespace {

using P = TItemPropertyType;

// Guards the writes: a property the translation lacks leaves the widget's present text alone,
// while one that is present but empty is still written.
bool Has(const TDetailedTranslationItem &item, P type)
{
    return item.fAvailableProperties.Contains(type);
}

void ApplyHint(QWidget *widget, const TDetailedTranslationItem &item)
{
    if (Has(item, P::Hint))
        widget->setToolTip(item.fHint);
}

// The list rule: entries are replaced in place only when the counts agree.
template <class TSetText>
void ApplyList(int count, const QStringList &entries, TSetText setText)
{
    // Position is the only link between an entry and its translation, so 4 texts for 3 entries
    // change nothing rather than label some entries wrongly. The test also keeps both indexes in
    // range.
    if (count != entries.size())
        return;
    for (int i = 0; i < count; ++i)
        setText(i, entries[i]);
}

// The tab widget that shows a page, or none.
QTabWidget *PageTabWidget(QWidget *page)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. A widget without a parent, or a page of a plain stacked widget, ends with null.
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

// Only direct children count, in the order Qt lists them; a radio button with an object name is
// left out. Reading and writing both use this list, which keeps the positions of texts and buttons
// in step.
QList<QRadioButton *> RadioEntries(const QObject *box)
{
    QList<QRadioButton *> entries;
    for (QObject *child : box->children())
        if (auto *radio = qobject_cast<QRadioButton *>(child); radio && radio->objectName().isEmpty())
            entries.append(radio);
    return entries;
}

// Tests the Qt class alone, so the toolkit's own dialogs count as forms here too; OpenForms is
// narrower.
bool IsForm(const QObject *object)
{
    return qobject_cast<const QDialog *>(object) || qobject_cast<const QMainWindow *>(object);
}

// The action text as the action derives its tool tip from it: "&&" stays "&",
// single "&" go, a trailing ellipsis goes.
QString StrippedActionText(QString text)
{
    // Every "..." goes, wherever it stands, then the loop handles the ampersands: "Save &&
    // E&xit..." becomes "Save & Exit".
    text.remove(QLatin1String("..."));
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // The extra ++i steps over the second "&" of a pair. Without it the second "&" in
            // "&&&x" would pair with the third and give "&&x" instead of "&x". A lone "&" at the
            // end is dropped.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += text[i];
    }
    return out.trimmed();
}

// The tool tip an action was given, or empty when it only repeats the text.
QString ExplicitToolTip(const QAction *action)
{
    // When no tip was set, QAction::toolTip answers with the stripped action text, so equality
    // means there is no separate tip to translate. A tip set by hand to that same text is also
    // reported as empty.
    const QString tip = action->toolTip();
    return tip == StrippedActionText(action->text()) ? QString() : tip;
}

// The menu rule over a caption and a hint; a separator yields nothing.
void CollectMenuRule(const QString &caption, const QString &hint, const QAction *linked,
                     TLocalizationProperties &properties)
{
    if (caption == QLatin1String("-"))
        return;
    if (!linked) {
        properties.AddText(caption);
        properties.AddHint(hint);
        return;
    }
    if (hint != ExplicitToolTip(linked))
        properties.AddHint(hint);
}

// Frames are tested before forms, so an object that is both counts as a frame. Objects that are
// not widgets, such as actions, and ordinary controls yield None.
TLocalizationRootKind ClassifyWidget(QObject *object)
{
    if (!object->isWidgetType())
        return TLocalizationRootKind::None;
    if (dynamic_cast<TKVBaseFrame *>(object))
        return TLocalizationRootKind::Frame;
    if (IsForm(object))
        return TLocalizationRootKind::Form;
    return TLocalizationRootKind::None;
}

// Hidden top-level windows are included; a base form embedded in another widget is not listed.
QList<QObject *> OpenForms()
{
    QList<QObject *> forms;
    // The program's own forms; the toolkit's file and message dialogs keep their texts.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (dynamic_cast<TKVBaseForm *>(widget) || dynamic_cast<TKVBaseMainForm *>(widget))
            forms.append(widget);
    return forms;
}

} // namespace

// Divides the horizontal logical dots per inch by 96: 144 gives 1.5 and 120 gives 1.25. Without a
// widget, or when the reported value is not positive, the result is 1.0.
float WidgetScaleFactor(const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return dpi > 0 ? float(dpi) / 96.0f : 1.0f;
}

// Decides between TControlHandlerBasic and TControlHandlerRadioGroup for a group box. The answer
// follows the current children, so adding the first unnamed radio button, or naming the last one,
// changes it.
bool IsRadioGroup(const QObject *object)
{
    return qobject_cast<const QGroupBox *>(object) && !RadioEntries(object).isEmpty();
}

// --- form ---

bool TControlHandlerForm::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    if (!IsForm(base))
        return false;
    properties.AddText(static_cast<QWidget *>(base)->windowTitle());
    return true;
}

bool TControlHandlerForm::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    if (!IsForm(base))
        return false;
    if (Has(translation, P::Text))
        static_cast<QWidget *>(base)->setWindowTitle(translation.fText);
    return true;
}

// --- buttons, check boxes, radio buttons ---

bool TControlHandlerButton::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    auto *button = qobject_cast<QAbstractButton *>(base);
    if (!button)
        return false;
    // At 144 dots per inch the scale is 1.5, so a check box 150 pixels wide reports 150 - 18 * 1.5
    // = 123 for its text. Sizes stay in the widget's own pixels, with the scale passed beside
    // them.
    const float scale = WidgetScaleFactor(button);
    if (qobject_cast<QCheckBox *>(button)) {
        // the box glyph takes 18 pixels of the width
        properties.AddSize(scale, float(button->width()) - 18.0f * scale, float(button->height()));
        properties.AddText(button->text());
        properties.AddHint(button->toolTip());
        return true;
    }
    if (qobject_cast<QRadioButton *>(button)) {
        properties.AddText(button->text());
        properties.AddHint(button->toolTip());
        return true;
    }
    if (!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button))
        return false;
    // The limit below applies to the width as it is, not divided by the scale: 22 counts as
    // narrow, 23 as wide.
    properties.AddSize(scale, float(button->width()), float(button->height()));
    // Narrow buttons show only their icon.
    const bool wide = button->width() > 22;
    const auto *tool = qobject_cast<QToolButton *>(button);
    const QAction *action = tool ? tool->defaultAction() : nullptr;
    if (!action) {
        if (wide)
            properties.AddText(button->text());
        properties.AddHint(button->toolTip());
        return true;
    }
    // Texts equal to the action's are translated through the action.
    if (wide && button->text() != action->text())
        properties.AddText(button->text());
    // The action's tip is the effective one, which Qt derives from the action's text when none was
    // set, so a button showing that derived tip adds no hint of its own.
    if (button->toolTip() != action->toolTip())
        properties.AddHint(button->toolTip());
    return true;
}

bool TControlHandlerButton::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    auto *button = qobject_cast<QAbstractButton *>(base);
    if (!button)
        return false;
    if (Has(translation, P::Text))
        button->setText(translation.fText);
    ApplyHint(button, translation);
    return true;
}

// --- labels ---

bool TControlHandlerLabel::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    auto *label = qobject_cast<QLabel *>(base);
    if (!label)
        return false;
    // A label sizes itself unless it wraps or has a fixed width.
    const bool autoSize = !label->wordWrap() && label->minimumWidth() != label->maximumWidth();
    // setFixedWidth(120) makes both width limits 120, so the label reports its size; a plain label
    // has the limits 0 and 16777215 and reports none. A wrapping label reports its size even
    // without a fixed width.
    if (!autoSize)
        properties.AddSize(WidgetScaleFactor(label), float(label->width()), float(label->height()));
    if (label->wordWrap())
        properties.AddWordWrap();
    properties.AddText(label->text());
    properties.AddHint(label->toolTip());
    return true;
}

bool TControlHandlerLabel::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    auto *label = qobject_cast<QLabel *>(base);
    if (!label)
        return false;
    if (Has(translation, P::Text))
        label->setText(translation.fText);
    ApplyHint(label, translation);
    return true;
}

// --- group boxes and tab pages ---

bool TControlHandlerBasic::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    // A radio group fails this test and goes on to the tab page test. Any other group box stops
    // here, so for one that is itself a tab page the box title is read, not the tab's.
    if (auto *box = qobject_cast<QGroupBox *>(base); box && !IsRadioGroup(box)) {
        properties.AddText(box->title());
        properties.AddHint(box->toolTip());
        return true;
    }
    if (!base->isWidgetType())
        return false;
    // The widget type was checked above because this cast checks nothing itself. A widget of any
    // class can pass from here, since what makes it a page is its place in a tab widget.
    auto *page = static_cast<QWidget *>(base);
    QTabWidget *tabs = PageTabWidget(page);
    if (!tabs)
        return false;
    // The caption belongs to the tab widget, not to the page, so the index is looked up at each
    // call and follows tabs that were moved.
    const int index = tabs->indexOf(page);
    properties.AddText(tabs->tabText(index));
    properties.AddHint(tabs->tabToolTip(index));
    return true;
}

bool TControlHandlerBasic::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    // The branches must mirror those of AddProperties; otherwise a box title could be written to a
    // tab, or a tab's caption to a box.
    if (auto *box = qobject_cast<QGroupBox *>(base); box && !IsRadioGroup(box)) {
        if (Has(translation, P::Text))
            box->setTitle(translation.fText);
        ApplyHint(box, translation);
        return true;
    }
    if (!base->isWidgetType())
        return false;
    auto *page = static_cast<QWidget *>(base);
    QTabWidget *tabs = PageTabWidget(page);
    if (!tabs)
        return false;
    const int index = tabs->indexOf(page);
    if (Has(translation, P::Text))
        tabs->setTabText(index, translation.fText);
    if (Has(translation, P::Hint))
        tabs->setTabToolTip(index, translation.fHint);
    return true;
}

// --- edits ---

bool TControlHandlerEdit::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    // What the edit contains is not collected, only its placeholder and tool tip. The three edit
    // classes share no base class that offers the placeholder, hence a branch for each.
    if (auto *edit = qobject_cast<QLineEdit *>(base)) {
        properties.AddTextPrompt(edit->placeholderText());
        properties.AddHint(edit->toolTip());
        return true;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(base)) {
        properties.AddTextPrompt(edit->placeholderText());
        properties.AddHint(edit->toolTip());
        return true;
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(base)) {
        properties.AddTextPrompt(edit->placeholderText());
        properties.AddHint(edit->toolTip());
        return true;
    }
    return false;
}

bool TControlHandlerEdit::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(base)) {
        // The content is replaced only when the translation holds a Text property, which
        // AddProperties of this handler does not add.
        if (Has(translation, P::Text))
            edit->setText(translation.fText);
        if (Has(translation, P::TextPrompt))
            edit->setPlaceholderText(translation.fTextPrompt);
        ApplyHint(edit, translation);
        return true;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(base)) {
        if (Has(translation, P::Text))
            edit->setPlainText(translation.fText);
        if (Has(translation, P::TextPrompt))
            edit->setPlaceholderText(translation.fTextPrompt);
        ApplyHint(edit, translation);
        return true;
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(base)) {
        if (Has(translation, P::Text))
            edit->setPlainText(translation.fText);
        if (Has(translation, P::TextPrompt))
            edit->setPlaceholderText(translation.fTextPrompt);
        ApplyHint(edit, translation);
        return true;
    }
    return false;
}

// --- combo boxes ---

bool TControlHandlerCombo::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    auto *combo = qobject_cast<QComboBox *>(base);
    if (!combo)
        return false;
    properties.AddHint(combo->toolTip());
    properties.AddTextPrompt(combo->placeholderText());
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    properties.AddItems(items);
    return true;
}

bool TControlHandlerCombo::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    auto *combo = qobject_cast<QComboBox *>(base);
    if (!combo)
        return false;
    if (Has(translation, P::TextPrompt))
        combo->setPlaceholderText(translation.fTextPrompt);
    ApplyHint(combo, translation);
    if (Has(translation, P::Items) && combo->count() == translation.fItems.size()) {
        const int selected = combo->currentIndex();
        // Renaming the current entry would make the combo emit currentTextChanged, which listeners
        // could take for a choice by the user. blockSignals returns the former state, so a block
        // set by a caller survives the restore below.
        const bool blocked = combo->blockSignals(true);
        ApplyList(combo->count(), translation.fItems, [combo](int i, const QString &t) { combo->setItemText(i, t); });
        // Restoring by index works with duplicate texts too; -1 means nothing was selected, and
        // stays so.
        if (selected >= 0)
            combo->setCurrentIndex(selected);
        combo->blockSignals(blocked);
    }
    return true;
}

// --- radio groups ---

bool TControlHandlerRadioGroup::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    if (!IsRadioGroup(base))
        return false;
    auto *box = static_cast<QGroupBox *>(base);
    properties.AddText(box->title());
    properties.AddHint(box->toolTip());
    QStringList items;
    for (QRadioButton *radio : RadioEntries(box))
        items << radio->text();
    properties.AddItems(items);
    return true;
}

bool TControlHandlerRadioGroup::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    if (!IsRadioGroup(base))
        return false;
    auto *box = static_cast<QGroupBox *>(base);
    if (Has(translation, P::Text))
        box->setTitle(translation.fText);
    ApplyHint(box, translation);
    if (Has(translation, P::Items)) {
        // The list is built once and captured by reference; the lambda runs only within this
        // ApplyList call, so the reference stays valid.
        const QList<QRadioButton *> entries = RadioEntries(box);
        ApplyList(int(entries.size()), translation.fItems,
                  [&entries](int i, const QString &t) { entries[i]->setText(t); });
    }
    return true;
}

// --- actions ---

bool TControlHandlerAction::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    auto *action = qobject_cast<QAction *>(base);
    if (!action)
        return false;
    // A separator is claimed but adds nothing, so its text is neither collected nor, in
    // SetProperties, overwritten.
    if (action->isSeparator())
        return true;
    properties.AddText(action->text());
    properties.AddHint(ExplicitToolTip(action));
    return true;
}

bool TControlHandlerAction::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    auto *action = qobject_cast<QAction *>(base);
    if (!action)
        return false;
    if (action->isSeparator())
        return true;
    // Through the action's setters, so buttons and menu entries showing it follow.
    if (Has(translation, P::Text))
        action->setText(translation.fText);
    // A tip set here no longer follows the action's text; an empty one makes QAction fall back to
    // the tip derived from the text.
    if (Has(translation, P::Hint))
        action->setToolTip(translation.fHint);
    return true;
}

// --- list and tree widgets ---

bool TControlHandlerListView::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    if (auto *tree = qobject_cast<QTreeWidget *>(base)) {
        properties.AddHint(tree->toolTip());
        if (!tree->isHeaderHidden())
            for (int c = 0; c < tree->columnCount(); ++c)
                properties.AddColumn(tree->headerItem()->text(c));
        // Only top-level rows and their first column are taken; child rows and other columns are
        // not translated here.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            properties.AddItem(tree->topLevelItem(i)->text(0));
        return true;
    }
    if (auto *list = qobject_cast<QListWidget *>(base)) {
        properties.AddHint(list->toolTip());
        for (int i = 0; i < list->count(); ++i)
            properties.AddItem(list->item(i)->text());
        return true;
    }
    return false;
}

bool TControlHandlerListView::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    if (auto *tree = qobject_cast<QTreeWidget *>(base)) {
        ApplyHint(tree, translation);
        // Column counts must agree exactly: 3 captions for 4 columns change nothing, unlike in
        // TControlHandlerVirtualTree, which would rename the first 3.
        if (Has(translation, P::Columns) && !tree->isHeaderHidden())
            ApplyList(tree->columnCount(), translation.fColumns,
                      [tree](int i, const QString &t) { tree->headerItem()->setText(i, t); });
        if (Has(translation, P::Items))
            ApplyList(tree->topLevelItemCount(), translation.fItems,
                      [tree](int i, const QString &t) { tree->topLevelItem(i)->setText(0, t); });
        return true;
    }
    if (auto *list = qobject_cast<QListWidget *>(base)) {
        ApplyHint(list, translation);
        if (Has(translation, P::Items))
            ApplyList(list->count(), translation.fItems, [list](int i, const QString &t) { list->item(i)->setText(t); });
        return true;
    }
    return false;
}

// --- menus ---

bool TControlHandlerMenu::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    auto *menu = qobject_cast<QMenu *>(base);
    if (!menu)
        return false;
    // With no linked action the rule collects the menu's own title and tip. A menu titled "-" adds
    // nothing but still counts as handled.
    CollectMenuRule(menu->title(), menu->toolTip(), nullptr, properties);
    return true;
}

bool TControlHandlerMenu::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    auto *menu = qobject_cast<QMenu *>(base);
    if (!menu)
        return false;
    if (Has(translation, P::Text))
        menu->setTitle(translation.fText);
    ApplyHint(menu, translation);
    return true;
}

// --- registration ---

void RegisterLanguageHandlers()
{
    // These come before the handlers that RegisterLanguageExtended adds with 800. A QTreeWidget is
    // also a QTreeView, so TControlHandlerListView must be asked before TControlHandlerVirtualTree
    // for its rows to be handled as well as its columns.
    TLocalizationHandlers::AddHandler<TControlHandlerForm>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerButton>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerLabel>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerBasic>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerEdit>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerCombo>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerRadioGroup>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerAction>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerListView>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerMenu>(500);

    TLocalizationHost host;
    host.Classify = ClassifyWidget;
    host.Forms = OpenForms;
    // Sets the direction for the whole application; widgets given a direction of their own keep
    // it.
    host.SetRightToLeft = [](bool rightToLeft) {
        QApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    };
    SetLocalizationHost(host);
}

} // namespace vt
