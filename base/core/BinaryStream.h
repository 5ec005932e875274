#pragma once
// Little-endian positional streams for the program's own binary files.
// Texts are one length byte and at most 255 bytes (UTF-8, or MacRoman where a
// file format says so). The reader never throws: a read past the end yields
// the zero value and clears ok().
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace qm {

enum class TextCodec { Utf8, MacRoman };

class BinaryWriter {
public:
    void i32(int64_t v);
    void u32(int64_t v);
    void f64(double v);
    void boolean(bool v);
    void text(const QString& s, TextCodec codec = TextCodec::Utf8);
    void raw(const QByteArray& b) { buf_.append(b); }
    void zeros(int n) { buf_.append(QByteArray(n, '\0')); }
    const QByteArray& bytes() const { return buf_; }

private:
    QByteArray buf_;
};

class BinaryReader {
public:
    explicit BinaryReader(QByteArray data) : data_(std::move(data)) {}
    int64_t i32();   // sign-extended
    int64_t u32();   // zero-extended
    double f64();
    bool boolean();
    QString text(TextCodec codec = TextCodec::Utf8);
    void skip(qsizetype n);
    bool ok() const { return ok_; }            // false once a read ran past the end
    bool atEnd() const { return pos_ >= data_.size(); }
    qsizetype pos() const { return pos_; }
    qsizetype remaining() const { return data_.size() - pos_; }

private:
    bool take(void* dst, qsizetype n);
    QByteArray data_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// The bytes of a text as a length-prefixed field holds them: cut to at most
// maxBytes without splitting a character.
QByteArray encodeLimited(const QString& s, TextCodec codec, int maxBytes = 255);

QByteArray toMacRoman(const QString& s);
QString fromMacRoman(const QByteArray& b);
// Windows-1252: ISO-8859-1 plus punctuation, euro and a few letters in
// 0x80..0x9F; its five unassigned bytes keep their C1 code.
QString fromWindows1252(QByteArrayView b);

} // namespace qm
