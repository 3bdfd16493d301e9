// Reading and writing "CompositeData.xml". Element names are matched without
// regard to case, as hand-edited files spell them freely. Members are named
// by id in the file and by position in memory; the writer numbers them from 1.
#include "automation/composites/CommonComposites.h"

#include "framework/Exception.h"
#include "model/vocabulary/UnicodeBlocks.h"

#include <QDomDocument>
#include <QFile>
#include <QStringList>


namespace vt {

namespace {

// Indexed by TAlignmentPosition in both directions, so the order here has to follow the enum from
// apLeft to apTypoDescender. The empty first entry stands for apNone, which is neither searched
// for nor written.
const QStringList kPositionNames{QString(),
                                 QStringLiteral("Left"),
                                 QStringLiteral("Right"),
                                 QStringLiteral("Center"),
                                 QStringLiteral("Top"),
                                 QStringLiteral("Bottom"),
                                 QStringLiteral("Middle"),
                                 QStringLiteral("BaseLine"),
                                 QStringLiteral("xHeight"),
                                 QStringLiteral("CapHeight"),
                                 QStringLiteral("WinAscent"),
                                 QStringLiteral("WinDescent"),
                                 QStringLiteral("TypoAscender"),
                                 QStringLiteral("TypoDescender")};

bool named(const QDomElement &aElement, const char *aName)
{
    return aElement.tagName().compare(QLatin1String(aName), Qt::CaseInsensitive) == 0;
}

// Ends the reading of the recipe by an exception whose text, with the tag and the place,
// LoadFromBytes returns as its answer.
[[noreturn]] void unknownElement(const QDomElement &aElement, const QString &aAt)
{
    throw Exception(QStringLiteral("Unknown attribute <%1> at <%2>").arg(aElement.tagName(), aAt));
}

// An element holding more than its text reads as empty.
QString textOf(const QDomElement &aElement)
{
    const QDomNodeList children = aElement.childNodes();
    // A comment beside the text makes two children and so reads as empty; a single child element
    // also reads as empty, because an element node has no value of its own.
    return children.size() == 1 ? children.at(0).nodeValue() : QString();
}

qint32 integerOf(const QDomElement &aElement)
{
    const QString text = textOf(aElement);
    bool ok = false;
    // The base is fixed at 10, so "0x41" is refused, as is an empty element: a code point has to
    // stand in the file as a decimal number, 65 for A.
    const qint32 value = text.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double numberOf(const QString &aText)
{
    bool ok = false;
    const double value = aText.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(aText));
    return value;
}

bool booleanOf(const QDomElement &aElement)
{
    return textOf(aElement).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

QList<QDomElement> childElements(const QDomElement &aParent)
{
    QList<QDomElement> result;
    // Steps from element to element, so comments and loose text between them are passed over; the
    // comments SaveToBytes adds inside a recipe depend on this.
    for (QDomElement e = aParent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        result << e;
    return result;
}

// The unit is taken from the end of the text: "0.5em" gives 0.5 of type aotEm, "50%" gives 0.5 of
// type aotPercentage, and "120" gives 120 of type aotValue. A bare "em" or "%" leaves an empty
// number, which numberOf refuses.
void readOffset(const QString &aText, TCommonCompositeAlignEnd &aEnd)
{
    const QString lower = aText.toLower();
    const int em = lower.indexOf(QLatin1String("em"));
    const int percent = lower.indexOf(u'%');
    if (em >= 0 && em == lower.size() - 2) {
        aEnd.fOffsetType = aotEm;
        aEnd.fOffset = numberOf(aText.left(aText.size() - 2));
    } else if (percent >= 0 && percent == lower.size() - 1) {
        aEnd.fOffsetType = aotPercentage;
        aEnd.fOffset = numberOf(aText.left(aText.size() - 1)) / 100;
    } else {
        aEnd.fOffsetType = aotValue;
        aEnd.fOffset = numberOf(aText);
    }
}

// Member ids are resolved once the whole recipe is read, as a rule may name
// a member listed after it.
struct TPendingIds {
    // Entries run parallel to fMembers and fAlignments of the recipe, so readMember and readAlign
    // append one even when the id is empty.
    QList<QString> fBases;            // per member
    QList<QString> fSources, fDests;  // per rule
};

// Fills one side of a rule. The member's id goes to aMemberId as text, since its index is known
// once the recipe is complete; parts the side does not give keep the values aEnd came with.
void readAlignEnd(const QDomElement &aSide, bool aDest, const QString &aRule, TCommonCompositeAlignEnd &aEnd,
                  QString &aMemberId)
{
    for (const QDomElement &e : childElements(aSide)) {
        if (named(e, "Member")) {
            aMemberId = textOf(e);
            // An empty Member element still makes this side a member reference; its index then
            // resolves to -1, and writeAlignEnd writes such an element back empty.
            aEnd.fMemberType = amtCompositeGlyphMember;
        } else if (named(e, "Position")) {
            const QString name = textOf(e);
            // The search starts past the empty name of apNone, so an empty or unknown position
            // matches nothing and leaves fPosition as it was, without a fault.
            for (int p = apLeft; p <= apTypoDescender; ++p)
                if (name.compare(kPositionNames[p], Qt::CaseInsensitive) == 0)
                    aEnd.fPosition = TAlignmentPosition(p);
            // For the destination a position of "0" is another spelling of the baseline; for the
            // source it is ignored.
            if (aDest && name == QLatin1String("0"))
                aEnd.fPosition = apBaseLine;
        } else if (named(e, "Offset")) {
            readOffset(textOf(e), aEnd);
        } else {
            unknownElement(e, aRule);
        }
    }
}

void readAlign(const QDomElement &aElement, TCommonComposite &aRecipe, TPendingIds &aIds)
{
    TCommonCompositeAlign rule;
    rule.fVertical = named(aElement, "AlignVertical");
    const QString name = rule.fVertical ? QStringLiteral("AlignVertical") : QStringLiteral("AlignHorizontal");
    QString source, dest;
    for (const QDomElement &e : childElements(aElement)) {
        if (named(e, "Source"))
            readAlignEnd(e, false, name, rule.fSource, source);
        else if (named(e, "Dest"))
            readAlignEnd(e, true, name, rule.fDestination, dest);
        else
            unknownElement(e, name);
    }
    aRecipe.fAlignments << rule;
    aIds.fSources << source;
    aIds.fDests << dest;
}

void readMember(const QDomElement &aElement, TCommonComposite &aRecipe, TPendingIds &aIds)
{
    TCommonCompositeMember member;
    // The id counts when it is the single attribute of the element, spelled in small letters;
    // otherwise FObjectId is left unset and bases and rules cannot refer to the member.
    const QDomNamedNodeMap attributes = aElement.attributes();
    if (attributes.size() == 1 && attributes.item(0).nodeName() == QLatin1String("id"))
        member.FObjectId = attributes.item(0).nodeValue().trimmed();
    QString base;
    // GlyphMapping and GlyphName may repeat and keep the order of the file, which matters because
    // MasterCodePoint takes the first code point; for the other elements the last one given wins.
    for (const QDomElement &e : childElements(aElement)) {
        if (named(e, "GlyphMapping"))
            member.fCodePoints << integerOf(e);
        else if (named(e, "GlyphName"))
            member.fGlyphNames << textOf(e).trimmed();
        else if (named(e, "TreatAsUppercase"))
            member.FTreatAsUppercase = booleanOf(e);
        else if (named(e, "TreatAsLowercase"))
            member.FTreatAsLowercase = booleanOf(e);
        else if (named(e, "UseMetrics"))
            member.FUseMetrics = booleanOf(e);
        else if (named(e, "InheritLSB"))
            member.FInheritLSB = booleanOf(e);
        else if (named(e, "InheritRSB"))
            member.FInheritRSB = booleanOf(e);
        else if (named(e, "Base"))
            base = textOf(e);
        else if (named(e, "Pos"))
            member.FPos = textOf(e);
        else if (named(e, "XPos"))
            member.FXPos = qint16(integerOf(e));
        else if (named(e, "YPos"))
            member.FYPos = qint16(integerOf(e));
        else if (named(e, "XScale"))
            member.FXScale = numberOf(textOf(e));
        else if (named(e, "YScale"))
            member.FYScale = numberOf(textOf(e));
        else
            unknownElement(e, QStringLiteral("Member"));
    }
    aRecipe.fMembers << member;
    aIds.fBases << base;
}

// Puts one child element into the recipe or hands it on to readMember or readAlign. InheritLSB and
// InheritRSB are integers here, while in a member they are booleans. LSB, RSB, SB and AdvanceWidth
// also raise a flag, so a zero from the file can be told from a value not given. InheritAW and
// InheritAdvanceWidth fill the same field.
void readRecipeField(const QDomElement &e, TCommonComposite &r, TPendingIds &aIds)
{
    if (named(e, "GlyphMapping"))
        r.fCodePoint = integerOf(e);
    else if (named(e, "GlyphName"))
        r.fGlyphName = textOf(e).trimmed();
    else if (named(e, "InheritLSB"))
        r.FInheritLSB = integerOf(e);
    else if (named(e, "InheritRSB"))
        r.FInheritRSB = integerOf(e);
    else if (named(e, "InheritSB"))
        r.FInheritSB = integerOf(e);
    else if (named(e, "InheritAdvanceWidth") || named(e, "InheritAW"))
        r.FInheritAW = integerOf(e);
    else if (named(e, "InheritFromGlyphLSB"))
        r.FInheritFromGlyphLSB = textOf(e).trimmed();
    else if (named(e, "InheritFromGlyphRSB"))
        r.FInheritFromGlyphRSB = textOf(e).trimmed();
    else if (named(e, "InheritFromGlyphSB"))
        r.FInheritFromGlyphSB = textOf(e).trimmed();
    else if (named(e, "InheritFromGlyphAW"))
        r.FInheritFromGlyphAW = textOf(e).trimmed();
    else if (named(e, "LSB"))
        r.FLSB = qint16(integerOf(e)), r.FSetLSB = true;
    else if (named(e, "RSB"))
        r.FRSB = qint16(integerOf(e)), r.FSetRSB = true;
    else if (named(e, "SB"))
        r.FSB = qint16(integerOf(e)), r.FSetSB = true;
    else if (named(e, "AdvanceWidth"))
        r.FAdvanceWidth = qint16(integerOf(e)), r.FSetAdvanceWidth = true;
    else if (named(e, "SwapSB"))
        r.FSwapSB = booleanOf(e);
    else if (named(e, "Member"))
        readMember(e, r, aIds);
    else if (named(e, "AlignHorizontal") || named(e, "AlignVertical"))
        readAlign(e, r, aIds);
    else
        unknownElement(e, QStringLiteral("Composite"));
}

std::unique_ptr<TCommonComposite> readRecipe(const QDomElement &aElement)
{
    auto recipe = std::make_unique<TCommonComposite>();
    TPendingIds ids;
    for (const QDomElement &e : childElements(aElement))
        readRecipeField(e, *recipe, ids);
    // Ids become positions here, after the members are complete. With members "1" and "2" and a
    // base of "1" in the second, its FBase becomes 0; an unknown or empty id gives -1.
    for (int i = 0; i < recipe->fMembers.size(); ++i)
        recipe->fMembers[i].FBase = GetMemberCompositeGlyphMemberIndex(*recipe, ids.fBases[i]);
    for (int i = 0; i < recipe->fAlignments.size(); ++i) {
        recipe->fAlignments[i].fSource.fMember = GetMemberCompositeGlyphMemberIndex(*recipe, ids.fSources[i]);
        recipe->fAlignments[i].fDestination.fMember = GetMemberCompositeGlyphMemberIndex(*recipe, ids.fDests[i]);
    }
    return recipe;
}

// --- writing ---------------------------------------------------------------

QString number(double aValue)
{
    // Fifteen significant digits bring back a decimal of up to that length as it was read and hide
    // rounding noise: 0.07 * 100 is written as 7, not as 7.000000000000001.
    return QString::number(aValue, 'g', 15);
}

QString escaped(const QString &aText)
{
    // The angle brackets, the ampersand and the double quote turn into entities that XML
    // predefines, so the parser restores them on reading.
    return aText.toHtmlEscaped();
}

QString truth(bool aValue)
{
    return aValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Values that equal the plain case (a position of 0, a scale of 1, a flag that is false) are left
// out, so reading the file back leaves them to the defaults of TCommonCompositeMember. A changed
// default there would change what saved files mean.
void writeMember(const TCommonCompositeMember &m, QStringList &aLines)
{
    for (qint32 c : m.fCodePoints)
        aLines << QStringLiteral("        <GlyphMapping>%1</GlyphMapping>").arg(c);
    for (const QString &n : m.fGlyphNames)
        aLines << QStringLiteral("        <GlyphName>%1</GlyphName>").arg(escaped(n));
    if (m.FTreatAsUppercase)
        aLines << QStringLiteral("        <TreatAsUppercase>%1</TreatAsUppercase>").arg(truth(true));
    if (m.FTreatAsLowercase)
        aLines << QStringLiteral("        <TreatAsLowercase>%1</TreatAsLowercase>").arg(truth(true));
    // Ids in the file count from 1: a base at index 0 is written as 1, which is the id writeRecipe
    // gives that member.
    if (m.FBase >= 0)
        aLines << QStringLiteral("        <Base>%1</Base>").arg(m.FBase + 1);
    if (!m.FPos.isEmpty())
        aLines << QStringLiteral("        <Pos>%1</Pos>").arg(escaped(m.FPos));
    if (m.FXPos != 0)
        aLines << QStringLiteral("        <XPos>%1</XPos>").arg(m.FXPos);
    if (m.FYPos != 0)
        aLines << QStringLiteral("        <YPos>%1</YPos>").arg(m.FYPos);
    if (m.FXScale != 1)
        aLines << QStringLiteral("        <XScale>%1</XScale>").arg(number(m.FXScale));
    if (m.FYScale != 1)
        aLines << QStringLiteral("        <YScale>%1</YScale>").arg(number(m.FYScale));
    if (m.FUseMetrics)
        aLines << QStringLiteral("        <UseMetrics>%1</UseMetrics>").arg(truth(true));
    if (m.FInheritLSB)
        aLines << QStringLiteral("        <InheritLSB>%1</InheritLSB>").arg(truth(true));
    if (m.FInheritRSB)
        aLines << QStringLiteral("        <InheritRSB>%1</InheritRSB>").arg(truth(true));
}

void writeAlignEnd(const char *aSide, const TCommonCompositeAlignEnd &aEnd, QStringList &aLines)
{
    aLines << QStringLiteral("        <%1>").arg(QLatin1String(aSide));
    if (aEnd.fMemberType == amtCompositeGlyphMember)
        aLines << QStringLiteral("          <Member>%1</Member>").arg(aEnd.fMember >= 0 ? QString::number(aEnd.fMember + 1)
                                                                                      : QString());
    if (aEnd.fPosition != apNone)
        aLines << QStringLiteral("          <Position>%1</Position>").arg(kPositionNames[aEnd.fPosition]);
    // Undoes readOffset: a stored 0.5 is written as 50% for a percentage and as 0.5em for an em
    // offset. A zero offset is written too, which keeps its type.
    if (aEnd.fOffsetType == aotValue)
        aLines << QStringLiteral("          <Offset>%1</Offset>").arg(number(aEnd.fOffset));
    else if (aEnd.fOffsetType == aotPercentage)
        aLines << QStringLiteral("          <Offset>%1%</Offset>").arg(number(aEnd.fOffset * 100));
    else if (aEnd.fOffsetType == aotEm)
        aLines << QStringLiteral("          <Offset>%1em</Offset>").arg(number(aEnd.fOffset));
    aLines << QStringLiteral("        </%1>").arg(QLatin1String(aSide));
}

void writeNumberIf(QStringList &aLines, const char *aName, qint32 aValue, bool aCondition)
{
    if (aCondition)
        aLines << QStringLiteral("        <%1>%2</%1>").arg(QLatin1String(aName)).arg(aValue);
}

void writeTextIf(QStringList &aLines, const char *aName, const QString &aValue)
{
    // Name and text go in by one arg call, so a percent sign followed by a digit in the text is
    // not taken for a place to fill. The text is escaped here, and callers pass it raw.
    if (!aValue.isEmpty())
        aLines << QStringLiteral("        <%1>%2</%1>").arg(QLatin1String(aName), escaped(aValue));
}

void writeRecipe(const TCommonComposite &r, QStringList &aLines)
{
    if (r.fCodePoint > 0)
        aLines << QStringLiteral("      <GlyphMapping>%1</GlyphMapping>").arg(r.fCodePoint);
    if (!r.fGlyphName.isEmpty())
        aLines << QStringLiteral("      <GlyphName>%1</GlyphName>").arg(escaped(r.fGlyphName));
    writeNumberIf(aLines, "InheritLSB", r.FInheritLSB, r.FInheritLSB > 0);
    writeNumberIf(aLines, "InheritRSB", r.FInheritRSB, r.FInheritRSB > 0);
    writeNumberIf(aLines, "InheritSB", r.FInheritSB, r.FInheritSB > 0);
    writeNumberIf(aLines, "InheritAW", r.FInheritAW, r.FInheritAW > 0);
    writeTextIf(aLines, "InheritFromGlyphLSB", r.FInheritFromGlyphLSB);
    writeTextIf(aLines, "InheritFromGlyphRSB", r.FInheritFromGlyphRSB);
    writeTextIf(aLines, "InheritFromGlyphSB", r.FInheritFromGlyphSB);
    writeTextIf(aLines, "InheritFromGlyphAW", r.FInheritFromGlyphAW);
    // A zero is not written even when the file gave it: zero means "not set".
    writeNumberIf(aLines, "LSB", r.FLSB, r.FLSB != 0);
    writeNumberIf(aLines, "RSB", r.FRSB, r.FRSB != 0);
    writeNumberIf(aLines, "SB", r.FSB, r.FSB != 0);
    writeNumberIf(aLines, "AdvanceWidth", r.FAdvanceWidth, r.FAdvanceWidth != 0);
    if (r.FSwapSB)
        aLines << QStringLiteral("        <SwapSB>%1</SwapSB>").arg(truth(true));
    // The new ids follow the positions and replace the ids the file had; FBase and fMember are
    // written with the same offset of 1 and so stay consistent with them.
    for (int i = 0; i < r.fMembers.size(); ++i) {
        aLines << QStringLiteral("      <Member id=\"%1\">").arg(i + 1);
        writeMember(r.fMembers[i], aLines);
        aLines << QStringLiteral("      </Member>");
    }
    for (const TCommonCompositeAlign &a : r.fAlignments) {
        const QString name = a.fVertical ? QStringLiteral("AlignVertical") : QStringLiteral("AlignHorizontal");
        aLines << QStringLiteral("      <%1>").arg(name);
        writeAlignEnd("Source", a.fSource, aLines);
        writeAlignEnd("Dest", a.fDestination, aLines);
        aLines << QStringLiteral("      </%1>").arg(name);
    }
}

QString blockName(qint32 aCodePoint)
{
    if (aCodePoint < 1)
        return QStringLiteral("Unmapped Glyphs");
    // Needs GlobalUnicodeBlocks for a mapped recipe, so SaveToBytes asks for the name after
    // checking it. A code point for which no block is found gives an empty name.
    const TUnicodeBlock *block = GlobalUnicodeBlocks->GetUnicodeBlock(aCodePoint);
    return block ? block->BlockName : QString();
}

// The file declares ISO-8859-1; what that cannot hold goes as a character
// reference, so that every name comes back from the file as it was.
QByteArray latin1WithReferences(const QString &aText)
{
    QByteArray bytes;
    bytes.reserve(aText.size());
    // Going through UCS-4 makes a character beyond the base plane one reference instead of two
    // surrogate halves: U+10400 becomes a reference to 66560. Below 0x100 the code point is the
    // ISO-8859-1 byte itself. This step runs after escaping, or its ampersands would be escaped as
    // well.
    for (const char32_t c : aText.toUcs4()) {
        if (c < 0x100)
            bytes.append(char(c));
        else
            bytes.append("&#" + QByteArray::number(quint32(c)) + ';');
    }
    return bytes;
}

} // namespace

QString TCommonCompositesInstance1::LoadFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return LoadFromBytes(file.readAll());
}

QString TCommonCompositesInstance1::LoadFromBytes(const QByteArray &aData)
{
    QDomDocument document;
    QString message;
    int line = 0, column = 0;
    // The whole text is parsed before a recipe is read, so malformed XML adds nothing. Recipes
    // already held stay; the new ones are appended to them.
    if (!document.setContent(aData, &message, &line, &column))
        return QStringLiteral("%1 at line %2, column %3").arg(message).arg(line).arg(column);
    const QDomElement root = document.documentElement();
    if (!named(root, "Data"))
        return QString();
    try {
        for (const QDomElement &group : childElements(root)) {
            // Groups of another name, and other elements among the recipes, are skipped; the
            // strictness about unknown elements starts inside a Composite.
            if (!named(group, "Composites"))
                continue;
            // A recipe is added once readRecipe has returned it complete, so a fault leaves out
            // the recipe it occurred in and those after it.
            for (const QDomElement &e : childElements(group))
                if (named(e, "Composite"))
                    Add(readRecipe(e));
        }
    } catch (const Exception &error) {
        // The load ends here, keeping the recipes read before the fault.
        return error.Message();
    }
    return QString();
}

QByteArray TCommonCompositesInstance1::SaveToBytes() const
{
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                      QStringLiteral("  <!-- Composite recipes: the glyphs each composed glyph is built from -->"),
                      QStringLiteral("  <!-- Composite glyph definitions for anchor based positioning -->"),
                      QStringLiteral("  <!-- Element names are read without regard to case -->"),
                      QStringLiteral("  <!-- Lengths are in units of a 2048-unit em -->"),
                      QStringLiteral("  <!-- %1 Defined -->").arg(Count()),
                      QStringLiteral("<DATA>"),
                      QStringLiteral("  <Composites>")};
    const bool blocks = GlobalUnicodeBlocks && GlobalUnicodeBlocks->Count() > 0;
    QString previousBlock;
    for (size_t i = 0; i < fItems.size(); ++i) {
        const TCommonComposite &recipe = *fItems[i];
        if (blocks) {
            const QString block = blockName(recipe.fCodePoint);
            // The recipes are not sorted here, so a block gets a heading again when the list
            // returns to it. The test for the first recipe matters when its block name is empty,
            // as previousBlock starts empty too.
            if (i == 0 || block != previousBlock)
                lines << QStringLiteral("<!-- \u00B6\u00B6 %1 -->").arg(block);
            previousBlock = block;
        }
        lines << QStringLiteral("    <Composite><!-- %1 -->").arg(FriendlyName(recipe));
        writeRecipe(recipe, lines);
        lines << QStringLiteral("    </Composite>");
    }
    lines << QStringLiteral("  </Composites>") << QStringLiteral("</DATA>");
    // The encoding is applied to the joined text as the last step; lines end in CR LF, the last
    // one included.
    return latin1WithReferences(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TCommonCompositesInstance1::SaveToFile(const QString &aFileName) const
{
    QFile file(aFileName);
    // Opening truncates, so the earlier contents are gone before SaveToBytes runs. Unlike in
    // loading, a failure comes as an exception.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(SaveToBytes()) < 0)
        throw Exception(QStringLiteral("cannot write %1: %2").arg(aFileName, file.errorString()));
}

} // namespace vt
