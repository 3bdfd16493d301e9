// The bracket markup of the program's rich texts ([h1], [h2], [br], [li],
// [hr], [a=target], [j=command]) turned into the paragraphs, headings and
// links of a text document. Link anchors carry their link number as the
// address; the owner keeps the targets (OnRegisterURL) and decides what a
// click on number n does, so no address from a text is ever followed blindly.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <array>
#include <functional>
#include <memory>

class QTextCursor;
class QTextDocument;

namespace vt {

// The shared text styles of rich texts, by number: 0 normal, 1 [h1], 2 [h2],
// 3 (unused by the markup), 4 links, 5 a second link style, 6 small print.
using TRichTextStyles = std::array<QTextCharFormat, 7>;

enum TRichTextStyle : int { rsNormal = 0, rsHeading1 = 1, rsHeading2 = 2, rsLink = 4 };

class TStringStack {
public:
    void Push(const QString &aItem) { fItems.append(aItem); }
    // The last entry; empty on an empty stack.
    QString Pop() { return fItems.isEmpty() ? QString() : fItems.takeLast(); }
    QString Peek() const { return fItems.isEmpty() ? QString() : fItems.last(); }
    bool Empty() const { return fItems.isEmpty(); }
    void Clear() { fItems.clear(); }

private:
    QStringList fItems;
};

class TRichUBBParser {
public:
    // aLinkCounter is the view's running link number: the owner sets it to 0
    // before parsing and each link registers under it and increments it.
    TRichUBBParser(QTextDocument &aDocument, const TRichTextStyles &aStyles, int &aLinkCounter);
    ~TRichUBBParser();

    void LoadFromString(const QString &aContent) { fContent = aContent; }
    // Clears the document and fills it from the markup.
    void Parse();

    std::function<void(int aLinkNumber, const QString &aTarget)> OnRegisterURL;

private:
    void AddText(const QString &aText, int aStyle, int aLinkNumber = -1);
    void NewParagraph();
    void OpenTag(const QString &aTag);
    void CloseTag(const QString &aTag);

    QTextDocument &fDocument;
    const TRichTextStyles &fStyles;
    int &fLinkCounter;
    std::unique_ptr<QTextCursor> fCursor;
    QString fContent;
    TStringStack fStack;
    QString fBuffer;
    bool fElemOpen = false;
    bool fNeedNewline = true;
    bool fAnyParagraph = false;
};

} // namespace vt
