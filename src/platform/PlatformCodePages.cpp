/*
 * Converts text to and from legacy code pages by naming the page for iconv and passing the text as
 * UTF-16LE bytes. Both directions look up the charset first and fail on an empty name, then share
 * one conversion routine that opens and closes its own iconv descriptor. Output is cleared at the
 * start, so a failed call leaves it empty.
 */
#include "platform/PlatformCodePages.h"

#include <QtEndian>

#include <cerrno>
#include <iconv.h>

namespace vt {

namespace {

// Runs one iconv conversion over the whole input; false on any error.
bool Convert(const char *aTo, const char *aFrom, const QByteArray &aIn, QByteArray &aOut)
{
    aOut.clear();
    iconv_t cd = iconv_open(aTo, aFrom);
    if (cd == iconv_t(-1))
        return false;
    bool ok = true;
    // A first guess at the size: 10 input bytes get 56 bytes of room. The loop doubles it when
    // iconv runs out.
    QByteArray out(aIn.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(aIn.constData());
    size_t inLeft = size_t(aIn.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            continue;
        if (errno == E2BIG) {
            // Resizing may move the buffer, so the write position is kept as an offset. iconv has
            // already advanced in and inLeft, so the next round resumes where it stopped.
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        ok = false; // EILSEQ or EINVAL: invalid or incomplete input
        break;
    }
    // A call without input makes iconv write out what it still holds back, such as a closing shift
    // sequence.
    if (ok && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
        ok = false;
    if (ok) {
        out.resize(outPtr - out.data());
        aOut = out;
    }
    iconv_close(cd);
    return ok;
}

} // namespace

QByteArray PlatformCodePageCharset(int aCodePage)
{
    switch (aCodePage) {
    case 708:
        return "ASMO-708";
    case 1361:
        return "JOHAB";
    case 10000:
        return "MACINTOSH";
    case 437: case 737: case 775: case 850: case 852: case 855: case 857: case 860: case 861:
    case 862: case 863: case 864: case 865: case 866: case 869: case 874: case 932: case 936:
    case 949: case 950: case 1250: case 1251: case 1252: case 1253: case 1254: case 1255:
    case 1256: case 1257: case 1258:
        return "CP" + QByteArray::number(aCodePage);
    default:
        return QByteArray();
    }
}

bool PlatformUnicodeToCodePage(const QString &aText, int aCodePage, QByteArray &aBytes)
{
    aBytes.clear();
    const QByteArray charset = PlatformCodePageCharset(aCodePage);
    if (charset.isEmpty())
        return false;
    QByteArray utf16(aText.size() * 2, '\0');
    for (qsizetype i = 0; i < aText.size(); ++i)
        qToLittleEndian<quint16>(aText[i].unicode(), utf16.data() + 2 * i);
    return Convert(charset.constData(), "UTF-16LE", utf16, aBytes);
}

bool PlatformCodePageToUnicode(const QByteArray &aBytes, int aCodePage, QString &aText)
{
    aText.clear();
    const QByteArray charset = PlatformCodePageCharset(aCodePage);
    if (charset.isEmpty())
        return false;
    QByteArray utf16;
    if (!Convert("UTF-16LE", charset.constData(), aBytes, utf16))
        return false;
    aText.resize(utf16.size() / 2);
    // Two bytes make one UTF-16 unit, so a character beyond U+FFFF fills two places.
    for (qsizetype i = 0; i < aText.size(); ++i)
        aText[i] = QChar(qFromLittleEndian<quint16>(utf16.constData() + 2 * i));
    return true;
}

} // namespace vt
