/*
 * Converts between QString and single-byte code pages through iconv, always going by way of UTF-8.
 * Converter owns one iconv descriptor for one call. Each conversion loops over iconv and handles a
 * full buffer or an unconvertible sequence by itself, so one bad character is replaced and the
 * rest is still converted. canEncode is built on fromUnicode by converting a single character.
 */
#include "platform/codepage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One iconv descriptor, closed when it leaves scope.
class Converter
{
public:
    // iconv_open signals failure with (iconv_t)-1, which isValid tests before any use or close.
    Converter(const QByteArray &to, const QByteArray &from)
        : m_cd(iconv_open(to.constData(), from.constData()))
    {
    }
    ~Converter()
    {
        if (isValid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool isValid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }
    // Passing null buffers returns the descriptor to its initial shift state after an error,
    // before conversion goes on.
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence that starts with byte b (1 for a stray byte).
int utf8SequenceLength(unsigned char b)
{
    // Decided from the lead byte alone. Example: 0xC3 gives 2, 0xE2 gives 3, and a continuation
    // byte 0x80 to 0xBF gives 1, so a broken sequence is skipped one byte at a time.
    if (b >= 0xF0)
        return 4;
    if (b >= 0xE0)
        return 3;
    if (b >= 0xC0)
        return 2;
    return 1;
}

} // namespace

namespace CodePage {

bool isSupported(const QByteArray &codePage)
{
    if (codePage.isEmpty())
        return false;
    // Both directions are opened, because a page usable only one way is reported as unsupported.
    // An empty name is refused before iconv sees it.
    Converter to(codePage, "UTF-8");
    Converter from("UTF-8", codePage);
    return to.isValid() && from.isValid();
}

QByteArray fromUnicode(const QString &text, const QByteArray &codePage, char replacement, bool *ok,
                       bool *lossless)
{
    // Set before anything else, so an unsupported page also leaves lossless true; ok is the flag
    // that tells of that failure.
    if (lossless)
        *lossless = true;
    Converter conv(codePage, "UTF-8");
    if (!conv.isValid()) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    if (ok)
        *ok = true;

    QByteArray in = text.toUtf8();
    QByteArray out;
    // A single-byte page never needs more bytes than the UTF-8 text has.
    out.resize(in.size() + 16);
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());

    // iconv stops at the first byte it cannot convert or when the output is full; each pass of the
    // loop handles one such stop and calls iconv again on the rest.
    while (inLeft > 0) {
        const size_t r = iconv(conv.handle(), &inPtr, &inLeft, &outPtr, &outLeft);
        // A result other than -1 means all remaining input was converted.
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            // The written offset is saved before resize, because resize may move the buffer; the
            // output pointer is then rebuilt on the new data.
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ (not in the page) or EINVAL (broken input): replace one character.
        if (outLeft == 0) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        *outPtr++ = replacement;
        --outLeft;
        if (lossless)
            *lossless = false;
        // The whole UTF-8 sequence of the bad character is skipped, capped at what is left.
        // Example: "é" (C3 A9) in a page without it writes one replacement and skips both bytes.
        const size_t skip = qMin(size_t(utf8SequenceLength(static_cast<unsigned char>(*inPtr))), inLeft);
        inPtr += skip;
        inLeft -= skip;
        conv.reset();
    }
    // Trimmed to the bytes actually written, dropping the spare room.
    out.resize(outPtr - out.data());
    return out;
}

QString toUnicode(const QByteArray &bytes, const QByteArray &codePage, bool *ok)
{
    Converter conv("UTF-8", codePage);
    if (!conv.isValid()) {
        if (ok)
            *ok = false;
        return QString();
    }
    if (ok)
        *ok = true;
    // Copied because iconv takes a non-const input pointer and the caller's bytes are const.
    QByteArray in = bytes;
    QByteArray out;
    // Each single-byte character becomes at most three UTF-8 bytes, so four per byte plus 16
    // leaves room without growing.
    out.resize(in.size() * 4 + 16);
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        const size_t r = iconv(conv.handle(), &inPtr, &inLeft, &outPtr, &outLeft);
        if (r != size_t(-1))
            break;
        // A byte the page leaves undefined: show the replacement character.
        if (outLeft < 3)
            break;
        const char fffd[] = "\xEF\xBF\xBD";
        memcpy(outPtr, fffd, 3);
        outPtr += 3;
        outLeft -= 3;
        // Only one byte is skipped, because in a single-byte page each byte is one character.
        ++inPtr;
        --inLeft;
        conv.reset();
    }
    out.resize(outPtr - out.data());
    return QString::fromUtf8(out);
}

bool canEncode(QChar c, const QByteArray &codePage)
{
    bool ok = false;
    bool lossless = false;
    // True only when the page is supported and the one character came through with no replacement.
    fromUnicode(QString(c), codePage, '?', &ok, &lossless);
    return ok && lossless;
}

} // namespace CodePage
