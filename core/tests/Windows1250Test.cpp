/*
 * Checks the cp1250 helpers. All 256 bytes survive a decode and encode round trip, and Polish
 * letters map to fixed code-page bytes. Text outside the code page encodes as question marks, with
 * a count of the unmappable UTF-16 units.
 */
#include "core/Windows1250.h"

#include <gtest/gtest.h>

using namespace brx;

TEST(Windows1250, EveryByteDecodesAndEncodesBackToItself)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = cp1250::decode(all);
    ASSERT_EQ(text.size(), 256);
    // Starts at -1 so that the expected 0 proves encode wrote the count.
    qsizetype unmappable = -1;
    EXPECT_EQ(cp1250::encode(text, &unmappable), all);
    EXPECT_EQ(unmappable, 0);
}

TEST(Windows1250, PolishLettersHaveTheirCodePageBytes)
{
    const QString letters = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    const QByteArray expected("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    EXPECT_EQ(cp1250::encode(letters), expected);
    EXPECT_EQ(cp1250::decode(expected), letters);
    EXPECT_EQ(cp1250::decode(QByteArray("\x80\x84\x96")), QStringLiteral("€„–"));
}

TEST(Windows1250, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    qsizetype unmappable = 0;
    EXPECT_EQ(cp1250::encode(QStringLiteral("Жa😀"), &unmappable), QByteArray("?a??"));
    EXPECT_EQ(unmappable, 3); // the emoji is two UTF-16 units
    EXPECT_FALSE(cp1250::canEncode(QStringLiteral("Ж")));
    EXPECT_TRUE(cp1250::canEncode(QStringLiteral("Zażółć gęślą jaźń")));
}
