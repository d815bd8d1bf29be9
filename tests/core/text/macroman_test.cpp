// Our Mac OS Roman table against ICU's "macintosh" converter, for every byte.
#include "core/text/macroman.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

namespace tarnwell {
namespace {

TEST(MacRomanTest, EveryByteDecodesAsIcuDoes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("macintosh", &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        UChar out[4] = {};
        // Clears any warning left by the call before, so the check below judges this byte alone.
        status = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter, out, 4, &in, 1, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << "byte " << byte << ": " << u_errorName(status);
        ASSERT_EQ(length, 1) << "byte " << byte;
        EXPECT_EQ(macroman::decodeByte(static_cast<uint8_t>(byte)).unicode(), out[0])
            << "byte 0x" << std::hex << byte;
        // Encoding ICU's character must lead back to the same byte, so the table is checked in
        // both directions.
        EXPECT_EQ(macroman::encodeChar(QChar(out[0])), std::optional<uint8_t>(byte))
            << "byte 0x" << std::hex << byte;
    }
    ucnv_close(converter);
}

TEST(MacRomanTest, DecodesATextAndRefusesWhatItCannotEncode)
{
    // In this encoding 0x8E is é and 0xA9 is ©.
    EXPECT_EQ(macroman::decode(QByteArray("Caf\x8E \xA9")), QString::fromUtf8("Café ©"));
    EXPECT_EQ(macroman::encodeChar(QChar(0x0416)), std::nullopt); // Cyrillic Zhe
}

} // namespace
} // namespace tarnwell
