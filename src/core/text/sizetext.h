#pragma once
// Byte counts as short text for the info window: "0.49 KB", "1.5 MB", "5120 GB" (KB below one
// kilobyte, nothing above GB), with at most two fraction digits rounded half up, and as whole
// numbers with the locale's grouping ("13,107,200"). Both in the current locale
// (core/text/locale.h). Any thread.

#include <cstdint>

#include <QString>

namespace tarnwell {

QString toSizeRepresentation(int64_t byteCount);

// The count in the locale's decimal style, with grouping separators.
QString decimalText(int64_t count);

// Follows the text of a folder total whose walk had to pass over entries it may read.
QString incompleteSizeNote();

} // namespace tarnwell
