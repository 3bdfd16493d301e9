/*
 * Keeps a list of titled sample texts together with the chosen one, and reads and writes them as a
 * binary file. The choice is held twice: fItemIndex names a list entry or is -1, while
 * fCurrentTitle and fCurrentText hold copies, so a text can stay in use after its entry is
 * deleted. Delete, Move and SetSampleText keep index and copies in step with the list. In memory a
 * text is a list of lines; the stream holds it as one string, converted by TextSampleText and
 * TextSampleLines.
 */
#include "gui/dialogs/TextSamples.h"

#include "framework/System.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace vt::dialogs {

namespace {

// Both ends are included. Each code point becomes a single UTF-16 unit, so the range must stay at
// or below U+FFFF. From 0xA1 to 0xBF with three skipped, 31 code points give 28 characters.
QString codePointRange(char32_t aFirst, char32_t aLast, std::initializer_list<char32_t> aSkipped = {})
{
    QString text;
    for (char32_t c = aFirst; c <= aLast; ++c)
        if (std::find(aSkipped.begin(), aSkipped.end(), c) == aSkipped.end())
            text += QChar(char16_t(c));
    return text;
}

QString codePoints(std::initializer_list<char16_t> aCodes)
{
    QString text;
    for (char16_t c : aCodes)
        text += QChar(c);
    return text;
}

// 0xA9 and 0xAE stand in the line with the digits and are therefore skipped in the range from
// 0xA1. 0xAD, the soft hyphen, is skipped as well and appears in no line.
QStringList defaultSample()
{
    return {
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
        QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
        QStringLiteral("0123456789") + codePoints({0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                                                   0xA9, 0xAE}),
        codePoints({0x2A, 0x2B, 0x2D, 0x7E, 0x3A, 0x3B, 0x5B, 0x5D, 0x2C, 0x2E, 0x27, 0x5E, 0x5F, 0x60, 0x28, 0x29,
                    0x7B, 0x7D, 0x2F, 0x7C, 0x5C}),
        codePointRange(0xC0, 0xDF),
        codePointRange(0xE0, 0xFF),
        codePointRange(0xA1, 0xBF, {0xA9, 0xAD, 0xAE}),
        codePoints({0x02C6, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022,
                    0x2026, 0x2039, 0x203A, 0x20AC, 0x2122}),
    };
}

// U+037E, then U+0384 to U+03CE without the three unassigned code points, a
// line to every sixteen code points of the block's rows.
QStringList greekSample()
{
    QString text(QChar(char16_t(0x037E)));
    for (char16_t c = 0x0384; c <= 0x03CE; ++c) {
        if (c != 0x038B && c != 0x038D && c != 0x03A2)
            text += QChar(c);
        // Counts code points rather than characters added, so the gaps keep their place in a row.
        // The first break follows U+0393, after 15 characters: U+037E and 14 of the 16 code
        // points, as U+038B and U+038D are left out. The last 11 get no break and still become a
        // line.
        if ((c + 1 - 0x0384) % 16 == 0)
            text += QStringLiteral("\r\n");
    }
    return TextSampleLines(text);
}

} // namespace

// The last line gets a break too. That makes the text reversible: a single empty line becomes one
// break and is read back as one empty line, while an empty list gives an empty text.
QString TextSampleText(const QStringList &aLines)
{
    QString text;
    for (const QString &line : aLines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Accepts CR, LF and CR LF, also mixed. "a", CR LF, CR LF, "b" gives three lines, the middle one
// empty. A break at the very end closes its line and does not start another.
QStringList TextSampleLines(const QString &aText)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << aText.mid(start, i - start);
        // Steps over the LF of a pair, which would otherwise count as a second break and add an
        // empty line.
        if (c == u'\r' && i + 1 < aText.size() && aText.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < aText.size())
        lines << aText.mid(start);
    return lines;
}

QString TextSamplesFileName()
{
    QString path;
    TSystemUtils::GetDataPath(QString(), QStringLiteral("TextSamples.dat"), path, false);
    return path;
}

// aSource must be another object, since the own list is emptied first. The choice is copied field
// by field: SetItemIndex would leave the current title and text behind when the index is -1.
void TTextSamples::Assign(const TTextSamples &aSource)
{
    Clear();
    for (const auto &sample : aSource.fSamples)
        Add(sample->Title, sample->Text);
    fItemIndex = aSource.fItemIndex;
    fCurrentTitle = aSource.fCurrentTitle;
    fCurrentText = aSource.fCurrentText;
}

// Empties the list only. The index and the current title and text keep their values, so whoever
// calls this has to set the choice afterwards.
void TTextSamples::Clear()
{
    fSamples.clear();
}

// Each sample is allocated on its own, so the returned reference stays valid when the list grows
// or is reordered, until that sample is deleted.
TTextSample &TTextSamples::Add(const QString &aTitle, const QStringList &aText)
{
    fSamples.push_back(std::make_unique<TTextSample>(TTextSample{aTitle, aText}));
    return *fSamples.back();
}

// Deleting the chosen sample keeps its text in use: the index becomes -1 and the title gets an
// asterisk, as in "Greek*". With sample 3 chosen, deleting 1 makes the index 2. aIndex must be
// valid.
void TTextSamples::Delete(int aIndex)
{
    if (aIndex == fItemIndex) {
        fItemIndex = -1;
        // Copied before the erase below, after which the sample no longer exists.
        fCurrentTitle = TextSample(aIndex).Title + u'*';
        fCurrentText = TextSample(aIndex).Text;
    } else if (aIndex < fItemIndex) {
        --fItemIndex;
    }
    fSamples.erase(fSamples.begin() + aIndex);
}

// aTo is the position the sample has in the finished list. Moving 0 to 2 turns A B C D into B C A
// D.
void TTextSamples::Move(int aFrom, int aTo)
{
    if (aFrom == aTo)
        return;
    std::unique_ptr<TTextSample> sample = std::move(fSamples.at(size_t(aFrom)));
    fSamples.erase(fSamples.begin() + aFrom);
    fSamples.insert(fSamples.begin() + aTo, std::move(sample));
    if (fItemIndex < 0)
        return;
    // The chosen sample is followed to its new place. If B at 1 is chosen and A moves from 0 to 2,
    // the index becomes 0. If C at 2 is chosen and D moves from 3 to 1, it becomes 3.
    if (aFrom == fItemIndex)
        fItemIndex = aTo;
    else if (aFrom < fItemIndex && aTo >= fItemIndex)
        --fItemIndex;
    else if (aFrom > fItemIndex && aTo <= fItemIndex)
        ++fItemIndex;
}

void TTextSamples::SetSampleText(int aIndex, const QStringList &aText)
{
    TextSample(aIndex).Text = aText;
    if (aIndex == fItemIndex)
        fCurrentText = aText;
}

// Any index outside the list means no choice. The current title and text are then left as they
// are, so a text that belongs to no entry stays in use.
void TTextSamples::SetItemIndex(int aValue)
{
    if (aValue < -1 || aValue >= Count())
        aValue = -1;
    fItemIndex = aValue;
    if (aValue < 0)
        return;
    fCurrentTitle = TextSample(aValue).Title;
    fCurrentText = TextSample(aValue).Text;
}

void TTextSamples::LoadFromStream(QIODevice &aStream)
{
    Clear();
    fdt::ReadUInt16(aStream); // the version
    fItemIndex = fdt::ReadInt16(aStream);
    fCurrentTitle = fdt::ReadUTF16BEWithLength(aStream);
    fCurrentText = TextSampleLines(fdt::ReadUTF16BEWithLength(aStream));
    const int count = fdt::ReadUInt16(aStream);
    // The count is not relied on alone: a stream that ends early stops the loop with the samples
    // read so far.
    for (int i = 0; i < count && !aStream.atEnd(); ++i) {
        // Title and text are read in separate statements, because the order in which function
        // arguments are evaluated is not fixed and the two would be able to swap.
        TTextSample &sample = Add(QString(), {});
        sample.Title = fdt::ReadUTF16BEWithLength(aStream);
        sample.Text = TextSampleLines(fdt::ReadUTF16BEWithLength(aStream));
    }
    // An index beyond the samples read (a damaged or edited file) would later
    // choose a sample that is not there.
    if (fItemIndex < -1 || fItemIndex >= Count())
        fItemIndex = -1;
}

// The order of the fields has to match LoadFromStream. At most kMaxSamples are written; a choice
// beyond them is stored as -1, but its title and text are still saved as the current ones.
void TTextSamples::SaveToStream(QIODevice &aStream) const
{
    const int count = qMin(Count(), kMaxSamples);
    fdt::WriteUInt16(aStream, 1);
    fdt::WriteInt16(aStream, qint16(fItemIndex < count ? fItemIndex : -1));
    // The writer cuts a string to what its length field can count.
    fdt::WriteUTF16BEWithLength(aStream, fCurrentTitle);
    fdt::WriteUTF16BEWithLength(aStream, TextSampleText(fCurrentText));
    fdt::WriteUInt16(aStream, quint16(count));
    for (int i = 0; i < count; ++i) {
        fdt::WriteUTF16BEWithLength(aStream, TextSample(i).Title);
        fdt::WriteUTF16BEWithLength(aStream, TextSampleText(TextSample(i).Text));
    }
}

void TTextSamples::LoadFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    // A file that cannot be opened leaves the object as it was, including samples it already
    // holds.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray data = file.readAll();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    try {
        LoadFromStream(buffer);
    } catch (const std::exception &) {
        // A damaged file gives what could be read; the caller falls back to
        // the built-in samples when that is nothing.
    }
}

// Returns whether the file was replaced. aError may be null and is written only on failure.
bool TTextSamples::SaveToFile(const QString &aFileName, QString *aError) const
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    QSaveFile file(aFileName);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short
    // write leaves the previous file intact. The chain stops at the first step that fails.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!saved && aError)
        *aError = file.errorString();
    return saved;
}

// Discards the present list and choice. SetItemIndex comes last because it needs the first sample
// to exist and copies its title and text into the current ones.
void TTextSamples::RebuildTextSamples()
{
    Clear();
    Add(QStringLiteral("Default"), defaultSample());
    Add(QStringLiteral("Lorem Ipsum"),
        {QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod tempor incididunt "
                        "ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco "
                        "laboris nisi ut aliquip ex ea commodo consequat. Duis aute irure dolor in reprehenderit in "
                        "voluptate velit esse cillum dolore eu fugiat nulla pariatur. Excepteur sint occaecat "
                        "cupidatat non proident, sunt in culpa qui officia deserunt mollit anim id est laborum.")});
    Add(QStringLiteral("Pangrams"), {QStringLiteral("The quick brown fox jumps over the lazy dog."),
                                     QStringLiteral("Jackdaws love my big sphinx of quartz."),
                                     QStringLiteral("Cozy lummox gives smart squid who asks for job pen."),
                                     QStringLiteral("How razorback-jumping frogs can level six piqued gymnasts!"),
                                     QStringLiteral("Pack my box with five dozen liquor jugs.")});
    // The two blanks after "Klutzy" belong to the sample.
    Add(QStringLiteral("From Any to Zanily"),
        {QStringLiteral("Any Bloke Can Define Eternity Formally Given a Humongous Identity Juxtaposed with Klutzy  "
                        "Libations Meritoriously Notarized Openly in Portentous yet Quizzically Rambunctious "
                        "Stupefying Tantrums Undulating Visually While Xylophones Yammer Zanily.")});
    Add(QStringLiteral("Greek"), greekSample());
    Add(QStringLiteral("Geometric Shapes"), {codePointRange(0x25A0, 0x25E6)});
    SetItemIndex(0);
}

} // namespace vt::dialogs
