/*
 * Checks the binary writer and reader against each other and against fixed bytes. Values lie back
 * to back without tags, so the reader must ask for them in the order they were written. Short or
 * cut input must give zero values and clear ok() instead of yielding part of a value.
 */
#include "base/core/BinaryStream.h"

#include "tests/support/QtPrinters.h"
#include <gtest/gtest.h>

using namespace qm;

TEST(BinaryStream, RoundTripsEveryKindLittleEndian)
{
    BinaryWriter w;
    w.i32(-2);
    w.u32(0xFFFFFFFFu);
    w.f64(51.5);
    w.boolean(true);
    w.text(QStringLiteral("Zürich"));
    const QByteArray& b = w.bytes();
    EXPECT_EQ(b.left(4), QByteArray::fromHex("feffffff"));
    // The two integers fill bytes 0 to 7, so the double starts at 8.
    EXPECT_EQ(b.mid(8, 8), QByteArray::fromHex("0000000000c04940"));

    BinaryReader r(b);
    EXPECT_EQ(r.i32(), -2);
    // The 64-bit literal tells 4294967295 from a sign-extended -1.
    EXPECT_EQ(r.u32(), 0xFFFFFFFFll);
    EXPECT_DOUBLE_EQ(r.f64(), 51.5);
    EXPECT_TRUE(r.boolean());
    EXPECT_EQ(r.text(), QStringLiteral("Zürich"));
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.atEnd());
}

TEST(BinaryStream, ReadPastEndGivesZeroValues)
{
    BinaryReader r(QByteArray::fromHex("0102"));
    EXPECT_EQ(r.i32(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.f64(), 0.0);
    EXPECT_FALSE(r.boolean());
    EXPECT_TRUE(r.text().isEmpty());
}

TEST(BinaryStream, TruncatedTextIsEmpty)
{
    // The length byte promises 5 bytes but 2 follow. The literal is split because a and b would
    // otherwise join the hex escape.
    BinaryReader r(QByteArray("\x05" "ab", 3));
    EXPECT_TRUE(r.text().isEmpty());
    EXPECT_FALSE(r.ok());
}

TEST(BinaryStream, LongTextIsCutOnCharacterBoundary)
{
    // 127 two-byte characters and one more: the cut must not split the last.
    QString s(128, QChar(0x00E9));
    BinaryWriter w;
    w.text(s);
    // 128 characters need 256 bytes, more than one length byte can tell; 255 would split a
    // character, so 127 * 2 = 254 remain.
    ASSERT_EQ(static_cast<unsigned char>(w.bytes()[0]), 254);
    BinaryReader r(w.bytes());
    EXPECT_EQ(r.text(), QString(127, QChar(0x00E9)));

    QString ascii(300, 'x');
    BinaryWriter w2;
    w2.text(ascii);
    // One length byte and 255 of the 300 letters.
    EXPECT_EQ(w2.bytes().size(), 256);
}

TEST(BinaryStream, MacRomanRoundTrip)
{
    QString s = QStringLiteral("Café ° µ");
    QByteArray mac = toMacRoman(s);
    EXPECT_EQ(mac.size(), s.size());
    EXPECT_EQ(static_cast<unsigned char>(mac[3]), 0x8E);
    EXPECT_EQ(fromMacRoman(mac), s);
}
