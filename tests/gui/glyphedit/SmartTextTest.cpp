// The text tool's run: reading the input syntax, writing it back so that it
// reads again the same, the 1024-item limit, the selection and the cursor
// actions and the clipboard.
#include "document/SmartText.h"

#include "document/DocumentClipboard.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// The items as "c:a g:name n p e", one word each.
QString Items(const TSmartText &aText)
{
    // Items are read one by one through the run's index operator, so an emptied slot still shows
    // up as "e" although it adds nothing to the written text. Tests can thus tell a missing item
    // from an empty one.
    QStringList words;
    for (int i = 0; i < aText.Count(); ++i) {
        const TSmartChar &item = aText[i];
        switch (item.fCharType) {
        case ctChar:
            // The code point is 32 bits wide and converted as a string of length 1. A character
            // outside the basic plane, such as U+1F600, therefore becomes one word with its two
            // UTF-16 units kept together.
            words << QStringLiteral("c:") + QString::fromUcs4(reinterpret_cast<const char32_t *>(&item.fCodePoint), 1);
            break;
        case ctGlyph:
            words << QStringLiteral("g:") + item.fGlyphName;
            break;
        case ctNewline:
            words << QStringLiteral("n");
            break;
        case ctPlaceholder:
            words << QStringLiteral("p");
            break;
        case ctEmpty:
            words << QStringLiteral("e");
            break;
        }
    }
    return words.join(u' ');
}

// A fresh run is filled on each call, so Parsed(text.Text()) compared with Items(text) is a full
// round trip that takes nothing over from the first run.
QString Parsed(const QString &aInput)
{
    TSmartText text;
    text.AddText(aInput);
    return Items(text);
}

TEST(SmartText, ReadsTheInputSyntax)
{
    struct TCase {
        const char16_t *input;
        const char *items;
    };
    // A slash starts a glyph name. One blank or backslash after the name ends it and is swallowed,
    // so "/A  B" keeps just the second blank. A question mark right after the slash makes a
    // placeholder, but later in a name it belongs to the name. A doubled slash, a slash at the end
    // and a slash before a character that cannot start a name all read as a plain slash. CR LF
    // gives one newline item, and a tab gives none.
    const TCase cases[] = {
        {u"/A/B", "g:A g:B"},
        {u"/A B", "g:A c:B"},
        {u"/A  B", "g:A c:  c:B"},
        {u"a//b", "c:a c:/ c:b"},
        {u"/?x", "p c:x"},
        {u"/a?", "g:a?"},
        {u"/\u00e9", "c:/ c:\u00e9"},
        {u"ab/", "c:a c:b c:/"},
        {u"a\r\nb\r\n", "c:a n c:b n"},
        {u"/a\\b", "g:a c:b"},
        {u"/uni0041\n", "g:uni0041 n"},
        {u"/a\u00e9", "g:a c:\u00e9"},
        {u"x\ty", "c:x c:y"},
        {u"\U0001F600/", "c:\U0001F600 c:/"},
        {u"", ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Parsed(QString::fromUtf16(c.input)), QString::fromUtf8(c.items))
            << QString::fromUtf16(c.input).toStdString();
}

TEST(SmartText, WritesBackWhatReadsAgainTheSame)
{
    const char16_t *inputs[] = {u"a//b", u"/A/B", u"/A B", u"a\r\nb", u"/?x", u"", u"/a\u00e9"};
    for (const char16_t *input : inputs) {
        TSmartText text;
        text.AddText(QString::fromUtf16(input));
        // The items are compared, not the strings, because the same items can be spelled in more
        // than one way: the written form may differ from the input and still be right.
        EXPECT_EQ(Parsed(text.Text()), Items(text)) << text.Text().toStdString();
    }
    TSmartText slashes;
    slashes.AddText(QStringLiteral("a//b"));
    EXPECT_EQ(slashes.Text(), QStringLiteral("a//b"));
    TSmartText lines;
    lines.AddText(QStringLiteral("a\nb"));
    // A lone line feed is one newline item, and writing turns it into CR LF. The reading test
    // shows that this pair comes back as one item, not two.
    EXPECT_EQ(lines.Text(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(TSmartText().Text(), QString());
}

TEST(SmartText, AGlyphFollowedByAnythingReadsBackAsItWas)
{
    // Some of these would run into the name if written straight after it: "/f_f" and "b" would
    // read as the glyph "f_fb", and "?" would also join the name. Others are swallowed as the end
    // of a name, such as the blank and the backslash, so one of them that is a real item must
    // survive the separator.
    const QString followers[] = {"b", "?", " ", "\\", "/", "\n", "\u00e9"};
    for (const QString &follower : followers) {
        TSmartText text;
        text.AddGlyph(QStringLiteral("f_f"), true);
        // A line break is an item type of its own, so it goes in through AddNewline and not as a
        // character with the code of a line feed.
        if (follower == "\n")
            text.AddNewline();
        else
            text.AddChar(qint32(follower.toUcs4().first()), true);
        // The glyph after the follower shows that the follower ends where it should, which matters
        // most for the slash, since the next name starts with a slash too.
        text.AddGlyph(QStringLiteral("x"), true);
        EXPECT_EQ(Parsed(text.Text()), Items(text)) << text.Text().toStdString();
    }
    TSmartText glyphs;
    glyphs.AddGlyph(QStringLiteral("a"), true);
    glyphs.AddGlyph(QStringLiteral("b"), true);
    glyphs.AddPlaceholder();
    glyphs.AddChar('c', true);
    // No blank is needed here: the slash of the next name or placeholder ends the name before it,
    // and "/?" is complete in itself, so the c can follow directly.
    EXPECT_EQ(glyphs.Text(), QStringLiteral("/a/b/?c"));
    // An emptied slot writes nothing, so the blank goes before what follows it.
    glyphs.SetCurrent(2);
    // Clearing keeps the slot at index 2 as an empty item, so the run still has four items while
    // its text describes three. This is the case where reading back gives fewer items than were
    // written.
    glyphs.ClearCurrentChar();
    EXPECT_EQ(glyphs.Text(), QStringLiteral("/a/b c"));
    EXPECT_EQ(Parsed(glyphs.Text()), QStringLiteral("g:a g:b c:c"));
}

TEST(SmartText, AFullRunRefusesInsertionsButStillDeletesTheSelection)
{
    TSmartText text;
    // 1030 characters are six more than fit. AddText takes the first 1024 and drops the rest
    // instead of refusing the whole text.
    text.AddText(QString(1030, u'x'));
    ASSERT_EQ(text.Count(), TSmartText::kMaxItems);
    // The null result is how a caller learns that nothing was inserted, so the returned pointer
    // must be tested before it is used on a run that may be full.
    EXPECT_EQ(text.AddChar('y', true), nullptr);
    text.AddNewline();
    EXPECT_EQ(text.Count(), TSmartText::kMaxItems);
    text.SetSelStart(10);
    text.SetSelEnd(13);
    // The selection of items 10 to 12 is deleted before the limit is tested, which makes room:
    // 1024 - 3 + 1 = 1022 items. The new item lands at 10 and the caret goes past it, to 11.
    EXPECT_NE(text.AddChar('y', true), nullptr);
    EXPECT_EQ(text.Count(), TSmartText::kMaxItems - 2);
    EXPECT_EQ(text.Current(), 11);
}

TEST(SmartText, InsertionsMakeTheirItemCurrentOnRequest)
{
    TSmartText text;
    int changes = 0;
    text.OnChange = [&changes] { ++changes; };
    text.AddChar('a', true);
    // With true the caret moves past the new item, with false it stays in front of it. After "a"
    // the caret is at 1, "b" is put there and the caret does not move, so the current item is "b".
    text.AddChar('b', false);
    EXPECT_EQ(Items(text), QStringLiteral("c:a c:b"));
    EXPECT_EQ(text.Current(), 1);
    EXPECT_EQ(text.CurrentChar()->fCodePoint, 'b');
    // A code point of 0 means there is no character, so the name makes a glyph item. With 65 the
    // code point wins and the name "A" is not needed for the type.
    EXPECT_EQ(text.AddCharacter(0, QStringLiteral("ornament"), true)->fCharType, ctGlyph);
    EXPECT_EQ(text.AddCharacter(65, QStringLiteral("A"), true)->fCharType, ctChar);
    // Four insertions give one notification each, whether or not the caret moved. Setting the
    // selection start afterwards gives none, so OnChange does not report such moves.
    EXPECT_EQ(changes, 4);
    text.SetSelStart(1);
    EXPECT_EQ(changes, 4);
}

TEST(SmartText, SelectionFlagsFollowTheSelection)
{
    TSmartText text;
    text.AddText(QStringLiteral("abcdef"));
    // The end is set below the start on purpose. The range still covers items 1, 2 and 3, with the
    // item at the higher bound left out, so the count is 3 and not -3.
    text.SetSelStart(4);
    text.SetSelEnd(1);
    EXPECT_EQ(text.SelCount(), 3);
    QString flags;
    for (int i = 0; i < text.Count(); ++i)
        flags += text[i].fInSelection ? u'1' : u'0';
    EXPECT_EQ(flags, QStringLiteral("011100"));
    EXPECT_EQ(text.SelectedText(), QStringLiteral("bcd"));
    // A count beyond the text is cut at the end of the run, 6. Setting the start then drops the
    // selection: -4 is raised to 0 and the end follows it.
    text.SetSelCount(100);
    EXPECT_EQ(text.SelEnd(), 6);
    text.SetSelStart(-4);
    EXPECT_EQ(text.SelStart(), 0);
    EXPECT_FALSE(text.HasSelection());
}

TEST(SmartText, CursorActions)
{
    struct TCase {
        const char *name;
        TCursorAction action;
        bool selection;
        int caret;        // before
        bool changed;
        int selStart, selEnd; // after
        const char *items;
    };
    // "ab\ncd" with an emptied slot and a placeholder: a b n e p c d
    const TCase cases[] = {
        {"left char skips non-characters", caLeftChar, false, 5, true, 1, 1, nullptr},
        {"left char at the end goes to 0", caLeftChar, false, 7, true, 0, 0, nullptr},
        {"left char at 0 stays", caLeftChar, false, 0, false, 0, 0, nullptr},
        {"right char", caRightChar, false, 1, true, 5, 5, nullptr},
        {"right char stops before the end", caRightChar, false, 6, false, 6, 6, nullptr},
        {"right char at the end goes to 0", caRightChar, false, 7, true, 0, 0, nullptr},
        {"up", caUp, false, 4, true, 0, 0, nullptr},
        {"down", caDown, false, 4, true, 7, 7, nullptr},
        {"left", caLeft, false, 4, true, 3, 3, nullptr},
        {"left at 0", caLeft, false, 0, false, 0, 0, nullptr},
        {"right with selection", caRight, true, 4, true, 4, 5, nullptr},
        {"right at the end", caRight, false, 7, false, 7, 7, nullptr},
        {"begin of line", caBOL, false, 5, true, 3, 3, nullptr},
        {"begin of line just after the break", caBOL, false, 3, false, 3, 3, nullptr},
        {"end of line", caEOL, false, 0, true, 2, 2, nullptr},
        {"end of the last line", caEOL, true, 4, true, 4, 7, nullptr},
        {"home", caHome, false, 5, true, 0, 0, nullptr},
        {"end", caEnd, false, 5, true, 7, 7, nullptr},
        {"select all", caSelectAll, false, 2, true, 0, 7, nullptr},
        {"select none", caSelectNone, false, 5, true, 0, 0, nullptr},
        {"back", caBack, false, 2, true, 1, 1, "c:a n e p c:c c:d"},
        {"back at 0", caBack, false, 0, false, 0, 0, "c:a c:b n e p c:c c:d"},
        {"delete", caDelete, false, 0, true, 0, 0, "c:b n e p c:c c:d"},
        {"delete at the end", caDelete, false, 7, false, 7, 7, "c:a c:b n e p c:c c:d"},
        {"copy without selection", caCopy, false, 3, false, 3, 3, nullptr},
    };
    for (const TCase &c : cases) {
        TSmartText text;
        // Outside a name a question mark is a plain character, so this gives seven items: a, b,
        // newline, "?", placeholder, c and d. The "?" at index 3 is then emptied, which makes the
        // "e" of the table.
        text.AddText(QStringLiteral("ab\n?/?cd"));
        text.SetCurrent(3);
        text.ClearCurrentChar();
        text.SetCurrent(c.caret);
        int changes = 0;
        // The handler is attached after the set-up, so the edits above do not count, and the
        // number of changes belongs to the tested action alone.
        text.OnChange = [&changes] { ++changes; };
        EXPECT_EQ(text.ChangeCurrent(c.action, c.selection), c.changed) << c.name;
        // The return value and the notification must agree: an action that did nothing returns
        // false and stays silent, and one that did something notifies once, even if it both
        // deletes and moves the caret.
        EXPECT_EQ(changes, c.changed ? 1 : 0) << c.name;
        EXPECT_EQ(text.SelStart(), c.selStart) << c.name;
        EXPECT_EQ(text.SelEnd(), c.selEnd) << c.name;
        if (c.items)
            EXPECT_EQ(Items(text), QString::fromUtf8(c.items)) << c.name;
    }
}

TEST(SmartText, CutCopyAndPasteGoThroughTheDocumentClipboard)
{
    TMemoryClipboard clipboard;
    InstallDocumentClipboard(&clipboard);
    TSmartText text;
    // Four items: the character x, the glyph a, a slash and b. The selection from 1 to 4 leaves
    // out just the x.
    text.AddText(QStringLiteral("x/a//b"));
    text.SetSelStart(1);
    text.SetSelEnd(4);
    EXPECT_TRUE(text.ChangeCurrent(caCopy, false));
    EXPECT_EQ(clipboard.Text(), QStringLiteral("/a//b"));
    EXPECT_TRUE(text.ChangeCurrent(caCut, false));
    EXPECT_EQ(Items(text), QStringLiteral("c:x"));
    // Pasting reads the clipboard text with the input syntax, so "/a" returns as a glyph item and
    // "//" as one slash. Plain insertion of the characters would give five items per paste instead
    // of three.
    EXPECT_TRUE(text.ChangeCurrent(caPaste, false));
    EXPECT_TRUE(text.ChangeCurrent(caPaste, false));
    EXPECT_EQ(Items(text), QStringLiteral("c:x g:a c:/ c:b g:a c:/ c:b"));
    TMemoryClipboard empty;
    InstallDocumentClipboard(&empty);
    EXPECT_FALSE(text.ChangeCurrent(caPaste, false));
    // The clipboards are local objects and were installed by address. Without this reset the
    // installed pointer would outlast them and reach into later tests.
    InstallDocumentClipboard(nullptr);
}

TEST(SmartText, SettingTheCurrentItem)
{
    TSmartText text;
    text.AddText(QStringLiteral("ab"));
    // A code point of -1 selects the glyph by name. After AddText the caret is at 2, behind the
    // last item, where there is nothing to replace, so the glyph is appended and becomes the
    // current item.
    text.SetCurrentCharEx(-1, QStringLiteral("c.alt"));
    EXPECT_EQ(Items(text), QStringLiteral("c:a c:b g:c.alt"));
    EXPECT_EQ(text.Current(), 2);
    text.SetCurrent(0);
    text.SetCurrentCharEx('z', QString());
    EXPECT_EQ(Items(text), QStringLiteral("c:z c:b g:c.alt"));
    // The item is found by its address in the run, not by its content. A pointer that does not
    // belong to the run sets the caret to 0.
    text.SetCurrentChar(&text[1]);
    EXPECT_EQ(text.Current(), 1);
    TSmartChar stranger;
    text.SetCurrentChar(&stranger);
    EXPECT_EQ(text.Current(), 0);
    EXPECT_EQ(text[0].AsUCS4(), 'z');
    // A glyph item has no character to give, so it answers with a question mark.
    EXPECT_EQ(text[2].AsUCS4(), '?');
}

} // namespace
} // namespace vt
