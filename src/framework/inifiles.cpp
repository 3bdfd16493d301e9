/*
 * Stores settings as sections of raw "key=value" lines and converts typed values to and from their
 * text. The typed methods of the base class rest on ReadString and WriteString, and the existence
 * checks on ReadSection, so a descendant supplies just the storage. The in-memory class keeps its
 * sections in file order and finds sections and keys by linear search. SetStrings and GetStrings
 * move the whole content in and out as lines.
 */
#include "framework/inifiles.h"

#include <cmath>

namespace vt {

namespace {

// Cuts at the first "=", so "a=b=c" has the key "a"; a line without "=" is a key as a whole.
QString KeyOfLine(const QString &line)
{
    const qsizetype separator = line.indexOf(u'=');
    return separator < 0 ? line : line.left(separator);
}

} // namespace

bool TCustomIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    return ReadSection(Section).contains(Ident, Qt::CaseInsensitive);
}

// A section that has no lines counts as absent here, though ReadSections may list it.
bool TCustomIniFile::SectionExists(const QString &Section) const
{
    return !ReadSection(Section).isEmpty();
}

// Accepts decimal, "$FF" and "0xFF". Hex is read as unsigned and then reinterpreted, so
// "$FFFFFFFF" gives -1. A missing key, an empty value and text that is no number all end in
// Default.
qint32 TCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, qint32 Default) const
{
    QString text = ReadString(Section, Ident, QString()).trimmed();
    bool ok = false;
    qint32 value;
    if (text.startsWith(u'$'))
        value = qint32(text.mid(1).toUInt(&ok, 16));
    else if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        value = qint32(text.mid(2).toUInt(&ok, 16));
    else
        value = text.toInt(&ok, 10);
    return ok ? value : Default;
}

void TCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, qint32 Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

qint64 TCustomIniFile::ReadInt64(const QString &Section, const QString &Ident, qint64 Default) const
{
    bool ok = false;
    const qint64 value = ReadString(Section, Ident, QString()).trimmed().toLongLong(&ok, 10);
    return ok ? value : Default;
}

// Any number other than 0 is true; a word such as "true" is no number and gives Default.
bool TCustomIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    bool ok = false;
    const double value = ReadString(Section, Ident, QString()).trimmed().toDouble(&ok);
    return ok ? value : Default;
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 is stored as 0.3.
void TCustomIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, QString::number(Value, 'g', 15));
}

// The pointer goes into the vector, so adding or erasing a section makes it invalid.
const TMemIniFile::Section *TMemIniFile::FindSection(const QString &name) const
{
    for (const Section &s : fSections) {
        if (s.fName.compare(name, Sensitivity()) == 0)
            return &s;
    }
    return nullptr;
}

TMemIniFile::Section *TMemIniFile::FindSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).FindSection(name));
}

// With duplicate keys the first line wins, for reading, writing and deleting alike.
qsizetype TMemIniFile::IndexOfKey(const Section &section, const QString &ident) const
{
    for (qsizetype i = 0; i < section.fLines.size(); ++i) {
        if (KeyOfLine(section.fLines[i]).compare(ident, Sensitivity()) == 0)
            return i;
    }
    return -1;
}

QString TMemIniFile::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    const struct Section *s = FindSection(Section);
    if (!s)
        return Default;
    const qsizetype i = IndexOfKey(*s, Ident);
    if (i < 0)
        return Default;
    const QString &line = s->fLines[i];
    const qsizetype separator = line.indexOf(u'=');
    // A key without "=" exists, so it reads as empty text and not as Default.
    return separator < 0 ? QString() : line.mid(separator + 1);
}

// Creates a missing section. An existing key is replaced in its place, which keeps the line order
// but takes over the new spelling of the key.
void TMemIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    struct Section *s = FindSection(Section);
    if (!s) {
        fSections.push_back({Section, {}});
        s = &fSections.back();
    }
    const QString line = Ident + u'=' + Value;
    const qsizetype i = IndexOfKey(*s, Ident);
    if (i < 0)
        s->fLines.append(line);
    else
        s->fLines[i] = line;
}

QStringList TMemIniFile::ReadSection(const QString &Section) const
{
    QStringList keys;
    if (const struct Section *s = FindSection(Section)) {
        for (const QString &line : s->fLines)
            keys.append(KeyOfLine(line));
    }
    return keys;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    for (const Section &s : fSections)
        names.append(s.fName);
    return names;
}

void TMemIniFile::EraseSection(const QString &Section)
{
    // Names are unique, as both places that add a section look it up first; so the first match is
    // enough, and the loop must stop there because the erase invalidates the iterator.
    for (auto it = fSections.begin(); it != fSections.end(); ++it) {
        if (it->fName.compare(Section, Sensitivity()) == 0) {
            fSections.erase(it);
            return;
        }
    }
}

void TMemIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    if (struct Section *s = FindSection(Section)) {
        const qsizetype i = IndexOfKey(*s, Ident);
        if (i >= 0)
            s->fLines.removeAt(i);
    }
}

void TMemIniFile::Clear()
{
    fSections.clear();
}

QStringList TMemIniFile::GetStrings() const
{
    QStringList lines;
    for (const Section &s : fSections) {
        lines.append(u'[' + s.fName + u']');
        lines.append(s.fLines);
        lines.append(QString());
    }
    return lines;
}

void TMemIniFile::SetStrings(const QStringList &aLines)
{
    Clear();
    Section *current = nullptr;
    for (const QString &raw : aLines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A repeated header continues the earlier section instead of adding a second one with
            // the same name.
            current = FindSection(name);
            if (!current) {
                fSections.push_back({name, {}});
                current = &fSections.back();
            }
            continue;
        }
        if (!current)
            continue;
        // " a = b " is stored as "a=b". A ";" after a value stays part of it, since only a line
        // that starts with one is a comment.
        const qsizetype separator = line.indexOf(u'=');
        if (separator > 0)
            current->fLines.append(line.left(separator).trimmed() + u'=' + line.mid(separator + 1).trimmed());
        else
            current->fLines.append(line);
    }
}

} // namespace vt
