/*
 * Checks that parsing takes the longest numeric start of a text, giving 0 where there is none, and
 * that formatting writes a decimal point under any default locale tried here.
 */
#include "base/core/TextUtil.h"

#include <QLocale>
#include "tests/support/QtPrinters.h"
#include <gtest/gtest.h>

using namespace qm;

TEST(TextUtil, LeadingNumber)
{
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"14.2", 14.2}, {"1.9", 1.9}, {"", 0}, {"abc", 0}, {"  7 MHz", 7},
        {"-3.5x", -3.5}, {".5", 0.5}, {"1e3", 1000}, {"2e", 2}, {"+", 0}, {".", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(TextUtil, NumTextIgnoresLocale)
{
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(numText(51.5), QStringLiteral("51.5"));
    EXPECT_EQ(numText(2.0), QStringLiteral("2"));
    EXPECT_EQ(numText(1.24, 1), QStringLiteral("1.2"));
    // The default locale is process-wide; without this, later tests would run under the German
    // one.
    QLocale::setDefault(QLocale::c());
}
