/*
 * Converts text between QString and single-byte or UTF-8 bytes, and writes and reads little-endian
 * binary fields. The writer appends to buf_; the reader walks data_ with pos_. Fields carry no
 * type mark, so they must be read in the order and with the text codec they were written with. A
 * read past the end yields zero or empty text, moves pos_ to the end and clears ok_, which nothing
 * here sets again, so a caller can read a run of fields and check once afterwards.
 */
#include "BinaryStream.h"

#include <QtEndian>
#include <cstring>

namespace qm {

namespace {
// MacRoman 0x80..0xFF as Unicode.
// As glibc's MACINTOSH table (iconv -f MACINTOSH).
const char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x0394, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xE01E, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};
} // namespace

// Gives one byte per UTF-16 unit, so a character outside the basic plane, stored as two units,
// becomes two question marks.
QByteArray toMacRoman(const QString& s)
{
    QByteArray out;
    out.reserve(s.size());
    for (QChar c : s) {
        char16_t u = c.unicode();
        if (u < 0x80) { out.append(char(u)); continue; }
        char b = '?';
        // Apple's own code points for the increment sign and the logo.
        if (u == 0x2206) u = 0x0394;
        // The table holds the logo as U+E01E, so both code points encode to 0xF0, and decoding
        // gives back U+E01E, not U+F8FF.
        if (u == 0xF8FF) u = 0xE01E;
        // The position in the table is the byte less 0x80: U+00E9 is found at 14 and becomes 0x8E.
        // Without a match '?' stays.
        for (int i = 0; i < 128; ++i)
            if (kMacRomanHigh[i] == u) { b = char(0x80 + i); break; }
        out.append(b);
    }
    return out;
}

QString fromMacRoman(const QByteArray& b)
{
    // One byte makes one QChar, so the length is known beforehand and the loop fills every slot
    // left uninitialised here.
    QString out(b.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < b.size(); ++i) {
        auto u = static_cast<unsigned char>(b[i]);
        d[i] = u < 0x80 ? QChar(u) : QChar(kMacRomanHigh[u - 0x80]);
    }
    return out;
}

namespace {
// Bytes 0x80..0x9F; the five without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// code of the same number.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

QString fromWindows1252(QByteArrayView b)
{
    QString out(b.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto u = static_cast<unsigned char>(b[i]);
        // Outside 0x80..0x9F the byte value is already the Unicode code point.
        d[i] = (u >= 0x80 && u < 0xA0) ? QChar(kCp1252High[u - 0x80]) : QChar(u);
    }
    return out;
}

QByteArray encodeLimited(const QString& s, TextCodec codec, int maxBytes)
{
    // One byte is one character here, so a plain cut splits nothing.
    if (codec == TextCodec::MacRoman)
        return toMacRoman(s).left(maxBytes);
    QByteArray u = s.toUtf8();
    if (u.size() <= maxBytes)
        return u;
    // u[n] is the first byte to be dropped, and exists because u is longer than maxBytes. With a
    // limit of 255 and a two-byte character at 254 and 255, n steps back to 254 and the whole
    // character goes.
    int n = maxBytes;
    // Step back over continuation bytes so no character is split.
    while (n > 0 && (static_cast<unsigned char>(u[n]) & 0xC0) == 0x80)
        --n;
    return u.left(n);
}

// Keeps the low 32 bits: 4294967295 is written as four 0xFF bytes, which the reader's i32 returns
// as -1 and its u32 as 4294967295.
void BinaryWriter::i32(int64_t v)
{
    char b[4];
    qToLittleEndian<qint32>(static_cast<qint32>(static_cast<uint32_t>(v)), b);
    buf_.append(b, 4);
}

void BinaryWriter::u32(int64_t v)
{
    char b[4];
    qToLittleEndian<quint32>(static_cast<quint32>(v), b);
    buf_.append(b, 4);
}

void BinaryWriter::f64(double v)
{
    // The bit pattern is copied into an integer, so the byte order can be fixed without changing
    // the value.
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian<quint64>(bits, b);
    buf_.append(b, 8);
}

void BinaryWriter::boolean(bool v) { buf_.append(v ? '\1' : '\0'); }

void BinaryWriter::text(const QString& s, TextCodec codec)
{
    // The length goes into one byte, hence the limit of 255; longer text is cut without notice,
    // and empty text is a single zero byte.
    QByteArray b = encodeLimited(s, codec, 255);
    buf_.append(char(static_cast<unsigned char>(b.size())));
    buf_.append(b);
}

// All or nothing: when fewer than n bytes remain, none of them are copied and dst is zeroed, so
// the callers below decode zeros rather than uninitialised memory.
bool BinaryReader::take(void* dst, qsizetype n)
{
    if (pos_ + n > data_.size()) {
        std::memset(dst, 0, size_t(n));
        pos_ = data_.size();
        ok_ = false;
        return false;
    }
    std::memcpy(dst, data_.constData() + pos_, size_t(n));
    pos_ += n;
    return true;
}

int64_t BinaryReader::i32()
{
    char b[4];
    take(b, 4);
    return qFromLittleEndian<qint32>(b);
}

int64_t BinaryReader::u32()
{
    char b[4];
    take(b, 4);
    return qFromLittleEndian<quint32>(b);
}

double BinaryReader::f64()
{
    char b[8];
    take(b, 8);
    quint64 bits = qFromLittleEndian<quint64>(b);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

bool BinaryReader::boolean()
{
    char b = 0;
    take(&b, 1);
    return b != 0;
}

QString BinaryReader::text(TextCodec codec)
{
    unsigned char n = 0;
    take(&n, 1);
    QByteArray b(n, '\0');
    if (n)
        take(b.data(), n);
    // Text cut off by the end of the data comes back empty, not padded with zero bytes.
    if (!ok_)
        return {};
    return codec == TextCodec::MacRoman ? fromMacRoman(b) : QString::fromUtf8(b);
}

void BinaryReader::skip(qsizetype n)
{
    // Going backwards is refused and counts as a failed read, just like running past the end.
    if (n < 0 || pos_ + n > data_.size()) {
        pos_ = data_.size();
        ok_ = false;
        return;
    }
    pos_ += n;
}

} // namespace qm
