/*
 * Validates, normalises, folds and counts names held as UTF-8 bytes, mostly by handing them to
 * ICU. Callers are expected to establish validity first and then normalise, as folding,
 * lower-casing and counting work on NFC text. When ICU reports a failure, the transforming
 * functions return their input unchanged instead of an error, so a caller can't tell that from
 * text that needed no change.
 */
#include "core/search/searchtext.h"

#include <cstring>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/utext.h>

#include <QByteArray>
#include <QString>

namespace tarnwell::searchtext {

bool isAscii(std::string_view s)
{
    // The unsigned type matters: where plain char is signed, bytes from 0x80 up would be negative
    // and pass the test.
    for (unsigned char c : s) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

bool isValidUtf8(std::string_view s)
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const auto *end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        uint32_t cp;
        // C0 and C1 could only begin overlong forms, and F5 upwards would exceed U+10FFFF, so they
        // fall to the rejecting branch along with stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Needs the lead byte plus n more before p[i] is read: E2 82 at the end has 2 bytes left
        // with n = 2 and is rejected.
        if (end - p <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = cp << 6 | (p[i] & 0x3F);
        }
        // Catches what the lead byte alone can't: E0 80 80 gives 0 (overlong), ED A0 80 gives D800
        // (surrogate), F4 90 80 80 gives 110000. Two-byte forms need no minimum, since C2 already
        // starts at 0x80.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += n + 1;
    }
    return true;
}

bool isTurkic(const icu::Locale &locale)
{
    // Only the language is compared, so the region makes no difference.
    const char *lang = locale.getLanguage();
    return std::strcmp(lang, "tr") == 0 || std::strcmp(lang, "az") == 0;
}

std::string withReplacementCharacters(std::string_view s)
{
    const QByteArray utf8 = QString::fromUtf8(s.data(), qsizetype(s.size())).toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

std::string nfc(std::string_view s)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *n = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(s);
    const icu::StringPiece piece(s.data(), static_cast<int32_t>(s.size()));
    if (n->isNormalizedUTF8(piece, status) && U_SUCCESS(status))
        return std::string(s);
    // ICU functions do nothing when handed a failed status, so an error from the check above must
    // be cleared before normalising.
    status = U_ZERO_ERROR;
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(s.size()));
    n->normalizeUTF8(0, piece, sink, nullptr, status);
    return U_SUCCESS(status) ? out : std::string(s);
}

std::string fold(std::string_view s, bool turkic)
{
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(s.size()));
    UErrorCode status = U_ZERO_ERROR;
    // With the Turkic option "I" folds to dotless "ı"; by default it folds to "i".
    icu::CaseMap::utf8Fold(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT,
        icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink, nullptr, status);
    return U_SUCCESS(status) ? out : std::string(s);
}

std::string lower(std::string_view s, const icu::Locale &locale)
{
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(s.size()));
    UErrorCode status = U_ZERO_ERROR;
    // Unlike fold, this leaves "ß" alone, where folding turns it into "ss".
    icu::CaseMap::utf8ToLower(locale.getName(), 0,
        icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink, nullptr, status);
    return U_SUCCESS(status) ? out : std::string(s);
}

std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::Locale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(locale, status));
    // The caller gets null on failure and must test for it, as graphemeCount takes a reference.
    if (U_FAILURE(status))
        it.reset();
    return it;
}

size_t graphemeCount(std::string_view s, icu::BreakIterator &characters)
{
    if (isAscii(s)) {
        // Only CR LF joins two ASCII characters into one.
        size_t n = s.size();
        // "a\r\nb" has 4 bytes and counts as 3. Writing i + 1 < size keeps empty text from
        // wrapping size() - 1.
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            if (s[i] == '\r' && s[i + 1] == '\n')
                --n;
        }
        return n;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText *text = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
    if (U_FAILURE(status)) {
        utext_close(text);
        return s.size();
    }
    characters.setText(text, status);
    size_t n = 0;
    if (U_SUCCESS(status)) {
        characters.first();
        // first() sits on the boundary at the start, so each further boundary closes one
        // character.
        while (characters.next() != icu::BreakIterator::DONE)
            ++n;
    }
    // Detach before the text goes away.
    characters.setText(icu::UnicodeString());
    utext_close(text);
    return n;
}

} // namespace tarnwell::searchtext
