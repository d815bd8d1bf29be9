#pragma once
// How deep and how large a property list may be before libplist is given it. libplist reads
// and frees its trees by recursion, so a list nested a hundred thousand times deep overflows
// the stack, and a binary list whose objects refer to one another many times over (each
// array holding the next one twice) expands into billions of nodes from a few hundred bytes.
// These checks walk the bytes without recursion, in time linear in their size. Pure
// functions; any thread.

#include <cstdint>
#include <optional>

#include <QByteArray>

namespace tarnwell::plistbounds {

// Arrays and dictionaries within one another; the Finder's own lists need fewer than ten.
inline constexpr int kMaxNesting = 128;
// Objects of a binary list, and its values once every reference is followed.
inline constexpr int64_t kMaxNodes = 1'000'000;

// The deepest nesting of arrays and dictionaries that the bytes can give libplist, never
// less than the tree it would build. A binary list ("bplist00") is followed reference by
// reference. Any other bytes are read as XML: every tag that opens an array or a dictionary
// counts, wherever it stands, and a closing tag only where no comment, processing
// instruction, declaration or quoted text in a tag might hide it, however a reader ends
// those. None when that is deeper than `limit`, and for a binary list that is cut short,
// refers in a circle or past its objects, or holds more than kMaxNodes values.
std::optional<int> nesting(const QByteArray &bytes, int limit = kMaxNesting);

// Whether the bytes may be handed to libplist: nesting() has an answer.
bool within(const QByteArray &bytes);

} // namespace tarnwell::plistbounds
