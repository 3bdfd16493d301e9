#include "model/vocabulary/FontDataTypes.ansi.h"

#include <array>

namespace vt {

namespace {

constexpr std::array<char16_t, 256> kWindows1252 = {
#include "model/vocabulary/generated/Windows1252Table.inc"
};

// The reverse map for the 32 bytes 80..9F, the only ones that differ from
// Latin-1.
bool ReverseUpperControls(char16_t ch, quint8 &byte)
{
    for (int b = 0x80; b <= 0x9F; ++b) {
        if (kWindows1252[b] == ch) {
            byte = quint8(b);
            return true;
        }
    }
    return false;
}

} // namespace

char16_t AnsiByteToUnicode(quint8 byte)
{
    return kWindows1252[byte];
}

quint8 UnicodeToAnsiByte(char16_t ch, bool *ok)
{
    quint8 byte = 0;
    bool found = false;
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        byte = quint8(ch);
        found = true;
    } else {
        found = ReverseUpperControls(ch, byte);
    }
    if (ok)
        *ok = found;
    return found ? byte : quint8('?');
}

QString AnsiToString(const QByteArray &bytes)
{
    QString result(bytes.size(), Qt::Uninitialized);
    // Through the raw buffers: QString's index operator checks for sharing
    // on every character.
    const auto *in = reinterpret_cast<const quint8 *>(bytes.constData());
    QChar *out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(kWindows1252[in[i]]);
    return result;
}

QByteArray StringToAnsi(const QString &text)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = char(UnicodeToAnsiByte(text[i].unicode()));
    return result;
}

} // namespace vt
