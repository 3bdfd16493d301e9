/*
 * Fills the vendor list from text lines and the built-in rows, and answers names by identifier.
 * The load functions all end in LoadFromBytes, which empties the list, parses and stores the
 * lines, lays the built-in rows on top and sorts the result. Storing and lookup both rest on
 * identifiers padded to four characters, so a caller of GetVendor has to pass "KV  ", not "KV".
 */
#include "model/vocabulary/FontVendors.h"

#include "framework/Exception.h"
#include "model/vocabulary/ReferenceText.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>

namespace vt {

TFontVendors *GlobalFontVendors = nullptr;

namespace {

// Removes blanks and control characters at both ends.
QString TrimBlanks(const QString &aText)
{
    qsizetype first = 0, last = aText.size();
    while (first < last && aText[first].unicode() <= 32)
        ++first;
    while (last > first && aText[last - 1].unicode() <= 32)
        --last;
    return aText.mid(first, last - first);
}

// Longer text is cut as well: "KV" becomes "KV  ", "ABCDE" becomes "ABCD".
QString PadId(const QString &aId)
{
    return (aId + QStringLiteral("    ")).left(4);
}

struct TBuiltInVendor {
    const char *Id;
    const char *Name;
};

// The program's own rows; they override the file for their identifiers.
constexpr TBuiltInVendor kBuiltInVendors[] = {
    {"AIM ", "Association for Insight Meditation"},
    {"KVDS", "Karvello Design Studio / Made with Veltrane"},
    {"DTPS", "DTP-Software / Made with Type-Designer"},
    {"KV  ", "Karvello / Made with Veltrane"},
    {"PFED", "FontForge / Made with  FontForge"},
    {"PYRS", "Fontlab Ltd. / Made with FontLab"},
    {"SFT ", "Softy / Made with Softy"},
    {"KVWF", "Karvello Web Fonts / Served with Veltrane"},
};

} // namespace

int TFontVendors::IndexOf(const QString &Id) const
{
    for (size_t i = 0; i < TheFontVendorList.size(); ++i)
        if (TheFontVendorList[i]->Id == Id)
            return int(i);
    return -1;
}

QString TFontVendors::GetVendor(const QString &Id) const
{
    const int index = IndexOf(Id);
    return index < 0 ? QString() : TheFontVendorList[size_t(index)]->Name;
}

int TFontVendors::LoadFromFile(const QString &Filename)
{
    QFile file(Filename);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"") + Filename + QStringLiteral("\"."));
    return LoadFromStream(file);
}

int TFontVendors::LoadFromStream(QIODevice &aStream)
{
    return LoadFromBytes(aStream.readAll());
}

bool TFontVendors::ParseLine(const QString &aLine, QString &aId, QString &aName)
{
    const QString line = TrimBlanks(aLine);
    if (line.startsWith(u';'))
        return false;
    // A TAB wins over an earlier blank, so before a TAB the identifier may itself contain a blank.
    qsizetype separator = line.indexOf(u'\t');
    if (separator < 0)
        separator = line.indexOf(u' ');
    if (separator < 0)
        return false;
    // Trimming after the cut also strips control characters at the ends; the second padding below
    // restores the form IndexOf compares.
    const QString id = TrimBlanks(PadId(line.left(separator)));
    if (id.isEmpty())
        return false;
    aId = PadId(id);
    QString name = line.mid(separator + 1).left(255);
    const qsizetype amp = name.indexOf(QStringLiteral("&amp;"));
    if (amp >= 0)
        name.replace(amp, 5, QStringLiteral("&"));
    aName = TrimBlanks(name);
    return true;
}

// A repeated identifier replaces the earlier name in place, so identifiers stay unique and the
// last row wins.
void TFontVendors::AddOrUpdate(const QString &aId, const QString &aName)
{
    const int index = IndexOf(aId);
    if (index >= 0)
        TheFontVendorList[size_t(index)]->Name = aName;
    else
        TheFontVendorList.push_back(std::make_unique<TFontVendor>(aId, aName));
}

int TFontVendors::LoadFromBytes(const QByteArray &aData)
{
    Clear();
    int lines = 0;
    for (const QString &line : Utf8TextLines(aData)) {
        QString id, name;
        if (!ParseLine(line, id, name))
            continue;
        AddOrUpdate(id, name);
        // A repeated identifier counts again, so the result can exceed the number of vendors the
        // data adds.
        if (std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }))
            ++lines;
    }
    // Has to follow the lines of the data, because the last write wins.
    for (const TBuiltInVendor &vendor : kBuiltInVendors)
        AddOrUpdate(QString::fromLatin1(vendor.Id), QString::fromLatin1(vendor.Name));
    // Moves the pointers, not the vendor objects; identifiers that differ only in case keep their
    // insertion order.
    std::stable_sort(TheFontVendorList.begin(), TheFontVendorList.end(), [](const auto &a, const auto &b) {
        return a->Id.compare(b->Id, Qt::CaseInsensitive) < 0;
    });
    return lines;
}

} // namespace vt
