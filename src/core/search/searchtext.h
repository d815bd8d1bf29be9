#pragma once
// The text operations behind name matching, on UTF-8 bytes through ICU: validity, NFC,
// locale-aware case folding and lower-casing, grapheme counts. Names are compared in NFC on
// both sides so that a decomposed name from a Mac finds the precomposed text a user typed.
// ASCII names take a byte shortcut except under Turkic locales, whose "I" rules differ.
// Stateless functions; any thread.

#include <memory>
#include <string>
#include <string_view>

#include <unicode/brkiter.h>
#include <unicode/locid.h>

namespace tarnwell::searchtext {

bool isAscii(std::string_view s);
// Well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view s);
// Turkish and Azeri case rules apply to this locale.
bool isTurkic(const icu::Locale &locale);

// Bytes that are not UTF-8 as the UI shows them: each ill-formed sequence replaced by U+FFFD.
std::string withReplacementCharacters(std::string_view s);
// NFC of valid UTF-8; `s` itself when it is already in NFC.
std::string nfc(std::string_view s);
// Full case folding of NFC text, with the Turkic dotted/dotless I rules when asked.
std::string fold(std::string_view s, bool turkic);
// Locale-aware lower-casing of NFC text.
std::string lower(std::string_view s, const icu::Locale &locale);
// User-perceived characters of NFC text, counted with a character break iterator the
// caller owns (iterators are not shared between threads).
size_t graphemeCount(std::string_view s, icu::BreakIterator &characters);
std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::Locale &locale);

} // namespace tarnwell::searchtext
