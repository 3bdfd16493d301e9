/*
 * Edits a run of text items and converts it to and from its text syntax. Insertions go through
 * InsertItem, which first deletes the selection and then puts the item at the caret, fSelEnd;
 * fSelStart is the anchor. InsertText and TextOf are the two directions of the syntax, so a change
 * to one needs a matching change in the other. The private helpers do not notify; the public
 * editing methods call Changed once they are done. Whatever moves the selection ends in
 * UpdateSelectionFlags, because each item carries its own copy of the selection state.
 */
#include "document/SmartText.h"

#include "document/DocumentClipboard.h"

#include <algorithm>

namespace vt {

namespace {

constexpr char32_t kLineFeed = 10;
constexpr char32_t kSlash = '/';

// The range leaves out the blank (0x20), so a blank, a slash or a backslash ends a name.
// Everything accepted fits one UTF-16 unit, which InsertText relies on when it narrows the code
// point to char16_t.
bool IsGlyphNameCodePoint(char32_t aCodePoint)
{
    return aCodePoint >= 0x21 && aCodePoint <= 0x7E && aCodePoint != '\\' && aCodePoint != kSlash;
}

// A glyph name takes every following printable character; a blank after it
// keeps the next text apart unless that text starts a reference or a line.
bool NeedsNameTerminator(const QString &aNext)
{
    return !aNext.isEmpty() && aNext[0] != u'/' && aNext[0] != u'\r' && aNext[0] != u'\n';
}

// The inverse of one step of InsertText. An emptied slot has no written form, and TextOf skips the
// empty string.
QString WrittenForm(const TSmartChar &aItem)
{
    switch (aItem.fCharType) {
    case ctChar: {
        // A single slash would be read back as the start of a glyph name, so a slash character is
        // written doubled.
        if (aItem.fCodePoint == int(kSlash))
            return QStringLiteral("//");
        const char32_t codePoint = char32_t(aItem.fCodePoint);
        return QString::fromUcs4(&codePoint, 1);
    }
    case ctGlyph:
        return QLatin1Char('/') + aItem.fGlyphName;
    case ctNewline:
        // InsertText drops the carriage return and turns the line feed into the break, so the pair
        // comes back as one item.
        return QStringLiteral("\r\n");
    case ctPlaceholder:
        return QStringLiteral("/?");
    case ctEmpty:
        break;
    }
    return QString();
}

// A glyph for a code point below 1, else a character.
std::unique_ptr<TSmartChar> NewCharacter(qint32 aCodePoint, const QString &aGlyphName)
{
    if (aCodePoint < 1)
        return std::make_unique<TSmartChar>(ctGlyph, -1, aGlyphName);
    return std::make_unique<TSmartChar>(ctChar, aCodePoint);
}

} // namespace

qint32 TSmartChar::AsUCS4() const
{
    if (fCharType == ctChar)
        return fCodePoint;
    return fCharType == ctNewline ? 13 : '?';
}

void TSmartChar::Update(qint32 aCodePoint, const QString &aGlyphName)
{
    fCharType = aCodePoint < 0 ? ctGlyph : ctChar;
    fCodePoint = aCodePoint;
    fGlyphName = aGlyphName;
}

// --- positions -------------------------------------------------------------------

int TSmartText::IndexOf(const TSmartChar *aItem) const
{
    for (int i = 0; i < Count(); ++i)
        if (fItems[size_t(i)].get() == aItem)
            return i;
    return -1;
}

void TSmartText::SetSelStart(int aValue)
{
    // Both ends move, so a caller that wants a range sets the start first and the end after it.
    fSelStart = fSelEnd = std::clamp(aValue, 0, Count());
    UpdateSelectionFlags();
}

void TSmartText::SetSelEnd(int aValue)
{
    fSelEnd = std::clamp(aValue, 0, Count());
    UpdateSelectionFlags();
}

void TSmartText::SetSelCount(int aValue)
{
    // A negative count selects backwards: with the start at 5 and a count of -2 the caret lands on
    // 3, and items 3 and 4 are selected.
    fSelEnd = std::clamp(fSelStart + aValue, 0, Count());
    UpdateSelectionFlags();
}

void TSmartText::SetCurrentChar(const TSmartChar *aItem)
{
    SetCurrent(std::max(0, IndexOf(aItem)));
}

void TSmartText::UpdateSelectionFlags()
{
    // The caret may stand before the anchor, so the ends are sorted first. The range is half open:
    // ends 4 and 1 flag items 1, 2 and 3.
    const int first = std::min(fSelStart, fSelEnd);
    const int last = std::max(fSelStart, fSelEnd);
    for (int i = 0; i < Count(); ++i)
        fItems[size_t(i)]->fInSelection = i >= first && i < last;
}

void TSmartText::Changed()
{
    if (OnChange)
        OnChange();
}

// --- insertion ---------------------------------------------------------------------

TSmartChar *TSmartText::InsertItem(std::unique_ptr<TSmartChar> aItem, bool aMakeCurrent)
{
    // The selection goes before the limit is checked, so replacing selected items works in a full
    // run. DeleteSelection also leaves both ends on one gap, which makes fSelEnd a valid insertion
    // point.
    DeleteSelection();
    if (Count() >= kMaxItems)
        return nullptr;
    TSmartChar *item = aItem.get();
    fItems.insert(fItems.begin() + fSelEnd, std::move(aItem));
    // With aMakeCurrent the caret steps past the new item, so repeated insertions come out in
    // reading order. Without it the caret stays in front, and the new item itself is what
    // CurrentChar answers.
    if (aMakeCurrent)
        SetCurrent(fSelEnd + 1);
    else
        UpdateSelectionFlags();
    return item;
}

TSmartChar *TSmartText::AddChar(qint32 aCodePoint, bool aMakeCurrent)
{
    TSmartChar *item = InsertItem(std::make_unique<TSmartChar>(ctChar, aCodePoint), aMakeCurrent);
    Changed();
    return item;
}

TSmartChar *TSmartText::AddGlyph(const QString &aGlyphName, bool aMakeCurrent)
{
    TSmartChar *item = InsertItem(std::make_unique<TSmartChar>(ctGlyph, -1, aGlyphName), aMakeCurrent);
    Changed();
    return item;
}

TSmartChar *TSmartText::AddCharacter(qint32 aCodePoint, const QString &aGlyphName, bool aMakeCurrent)
{
    TSmartChar *item = InsertItem(NewCharacter(aCodePoint, aGlyphName), aMakeCurrent);
    Changed();
    return item;
}

void TSmartText::AddNewline()
{
    InsertItem(std::make_unique<TSmartChar>(ctNewline, -1), true);
    Changed();
}

void TSmartText::AddPlaceholder()
{
    InsertItem(std::make_unique<TSmartChar>(ctPlaceholder, -1), true);
    Changed();
}

void TSmartText::AddText(const QString &aText)
{
    InsertText(aText);
    Changed();
}

// Works on whole code points, so a character outside the BMP becomes one item. For example "/A/B
// c" gives glyph A, glyph B and the character c: the second slash ends the name A and is read
// again, while the blank after B is swallowed.
void TSmartText::InsertText(const QString &aText)
{
    const QList<uint> text = aText.toUcs4();
    const auto insert = [this](TCharType aType, qint32 aCodePoint, const QString &aName = QString()) {
        InsertItem(std::make_unique<TSmartChar>(aType, aCodePoint, aName), true);
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t c = text[i++];
        if (c == kLineFeed) {
            insert(ctNewline, -1);
            continue;
        }
        // Drops the remaining control characters, among them the carriage return of a CR LF pair.
        if (c < 0x20)
            continue;
        if (c != kSlash) {
            insert(ctChar, qint32(c));
            continue;
        }
        if (i < text.size() && text[i] == kSlash) {
            insert(ctChar, qint32(kSlash));
            ++i;
            continue;
        }
        if (i < text.size() && text[i] == '?') {
            insert(ctPlaceholder, -1);
            ++i;
            continue;
        }
        QString name;
        while (i < text.size() && IsGlyphNameCodePoint(text[i]))
            name += QChar(char16_t(text[i++]));
        if (name.isEmpty())
            insert(ctChar, qint32(kSlash));
        else
            insert(ctGlyph, -1, name);
        // A blank or a backslash only ends the name; anything else is read
        // again as text.
        if (i < text.size() && (text[i] == ' ' || text[i] == '\\'))
            ++i;
    }
}

// --- deletion ------------------------------------------------------------------------

void TSmartText::DeleteItem(int aIndex)
{
    // Leaves the caret and the flags alone; the caller has to put them right afterwards.
    fItems.erase(fItems.begin() + aIndex);
}

bool TSmartText::DeleteSelection()
{
    if (!HasSelection())
        return false;
    const int first = std::min(fSelStart, fSelEnd);
    fItems.erase(fItems.begin() + first, fItems.begin() + first + SelCount());
    SetCurrent(first);
    return true;
}

// --- cursor actions ----------------------------------------------------------------------

bool TSmartText::MoveTo(int aPosition, bool aSelection)
{
    // Without aSelection the anchor follows the caret. Collapsing a selection onto its own caret
    // therefore counts as a move, since the anchor changes. The position is not clamped here, so
    // callers pass one from 0 to Count.
    const int start = aSelection ? fSelStart : aPosition;
    if (start == fSelStart && aPosition == fSelEnd)
        return false;
    fSelStart = start;
    fSelEnd = aPosition;
    UpdateSelectionFlags();
    return true;
}

// The nearest character or glyph before (-1) or after (+1) the caret; at
// the end of the run the caret wraps to the start.
bool TSmartText::MoveToCharacter(int aStep)
{
    if (!CurrentChar())
        return MoveTo(0, false);
    // Steps over breaks, placeholders and emptied slots. When nothing suitable follows in that
    // direction the caret stays where it is.
    for (int i = fSelEnd + aStep; i >= 0 && i < Count(); i += aStep)
        if (fItems[size_t(i)]->IsCharacter())
            return MoveTo(i, false);
    return false;
}

int TSmartText::LineStart() const
{
    // The search starts with the item before the caret. In "ab", break, "cd" with the caret at 4
    // it meets the break at index 2 and answers 3, the gap just after it; LineEnd answers 5 there.
    for (int i = fSelEnd - 1; i >= 0; --i)
        if (fItems[size_t(i)]->fCharType == ctNewline)
            return i + 1;
    return 0;
}

int TSmartText::LineEnd() const
{
    for (int i = fSelEnd; i < Count(); ++i)
        if (fItems[size_t(i)]->fCharType == ctNewline)
            return i;
    return Count();
}

bool TSmartText::Paste()
{
    const QString text = DocumentClipboard().Text();
    if (text.isEmpty())
        return false;
    // InsertItem would delete the selection too, but only if the text yields an item; deleting it
    // here covers text made up of dropped control characters.
    DeleteSelection();
    InsertText(text);
    return true;
}

bool TSmartText::ChangeCurrent(TCursorAction aAction, bool aSelection)
{
    bool changed = false;
    switch (aAction) {
    case caCut:
    case caCopy:
        if (HasSelection()) {
            TDocumentClipboard &clipboard = DocumentClipboard();
            clipboard.Open();
            clipboard.SetText(SelectedText());
            clipboard.Close();
            if (aAction == caCut)
                DeleteSelection();
            changed = true;
        }
        break;
    case caPaste:
        changed = Paste();
        break;
    case caSelectAll:
        // The comparison has to come before the ends are assigned. The anchor is set directly
        // because SetSelStart would move the caret along with it.
        changed = fSelStart != 0 || fSelEnd != Count();
        fSelStart = 0;
        SetSelEnd(Count());
        break;
    case caSelectNone:
        changed = MoveTo(0, false);
        break;
    case caLeftChar:
        changed = MoveToCharacter(-1);
        break;
    case caRightChar:
        changed = MoveToCharacter(1);
        break;
    case caUp:
    case caHome:
        changed = MoveTo(0, aSelection);
        break;
    case caDown:
    case caEnd:
        changed = MoveTo(Count(), aSelection);
        break;
    case caLeft:
        changed = fSelEnd > 0 && MoveTo(fSelEnd - 1, aSelection);
        break;
    case caRight:
        changed = fSelEnd < Count() && MoveTo(fSelEnd + 1, aSelection);
        break;
    case caBOL:
        changed = MoveTo(LineStart(), aSelection);
        break;
    case caEOL:
        changed = MoveTo(LineEnd(), aSelection);
        break;
    case caBack:
        changed = DeleteSelection();
        if (!changed && fSelEnd > 0) {
            // The caret steps back first, so fSelEnd is then the index of the item to delete.
            SetCurrent(fSelEnd - 1);
            DeleteItem(fSelEnd);
            UpdateSelectionFlags();
            changed = true;
        }
        break;
    case caDelete:
        changed = DeleteSelection();
        if (!changed && CurrentChar()) {
            DeleteItem(fSelEnd);
            UpdateSelectionFlags();
            changed = true;
        }
        break;
    }
    if (changed)
        Changed();
    return changed;
}

void TSmartText::ClearCurrentChar()
{
    if (TSmartChar *current = CurrentChar())
        current->Clear();
    Changed();
}

void TSmartText::SetCurrentCharEx(qint32 aCodePoint, const QString &aGlyphName)
{
    if (TSmartChar *current = CurrentChar()) {
        current->Update(aCodePoint, aGlyphName);
    } else {
        // Reached only with the caret at the end. The caret stays before the new item, so the next
        // call updates that item instead of appending another.
        auto item = std::make_unique<TSmartChar>();
        item->Update(aCodePoint, aGlyphName);
        InsertItem(std::move(item), false);
    }
    Changed();
}

// Inserts the replacements before aItem and then deletes the old items. With aItem at index 2 and
// two glyphs, the new items take 2 and 3 and aItem moves to 4 until the loop below removes it.
void TSmartText::ForceCharacter(const TSmartChar *aItem, const QList<TSmartTextShapedGlyph> &aGlyphs,
                                const TGlyphPositioning *aPicked)
{
    SetCurrentChar(aItem);
    TSmartChar *pickedInsertion = nullptr;
    for (const TSmartTextShapedGlyph &glyph : aGlyphs) {
        TSmartChar *inserted = InsertItem(NewCharacter(glyph.fCodePoint, glyph.fGlyphName), true);
        if (glyph.fPositioning == aPicked)
            pickedInsertion = inserted;
    }
    // Runs backwards so that a deletion does not shift the indexes still to be visited. The new
    // items have no fDestination yet, so a non-null aPicked cannot match them.
    for (int i = Count() - 1; i >= 0; --i) {
        const TSmartChar *item = fItems[size_t(i)].get();
        if (item == aItem || (aPicked && item->fDestination == aPicked))
            DeleteItem(i);
    }
    // The deletions left the caret uncorrected; this looks the picked item up by pointer and falls
    // back to 0 when there is none.
    SetCurrentChar(pickedInsertion);
    Changed();
}

// --- writing back ------------------------------------------------------------------------

QString TSmartText::TextOf(int aFirst, int aCount) const
{
    QString text;
    bool afterGlyph = false;
    for (int i = aFirst; i < aFirst + aCount && i < Count(); ++i) {
        const TSmartChar &item = *fItems[size_t(i)];
        const QString written = WrittenForm(item);
        // Skipping here keeps afterGlyph as it was: glyph A, an emptied slot and the character b
        // still give "/A b", not "/Ab".
        if (written.isEmpty())
            continue;
        if (afterGlyph && NeedsNameTerminator(written))
            text += QLatin1Char(' ');
        text += written;
        afterGlyph = item.fCharType == ctGlyph;
    }
    return text;
}

} // namespace vt
