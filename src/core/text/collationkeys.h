#pragma once
// Sort keys of many texts in the user's locale: each text is collated once, into one buffer,
// and two texts then compare as their keys do, which is as the locale's collator compares
// them (canonically equivalent texts equal). For sorting a long list without collating per
// comparison. One object per thread; it keeps its own collator.

#include <cstdint>
#include <memory>
#include <vector>

#include <unicode/uversion.h>

#include <QStringView>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace tarnwell {

class CollationKeys {
public:
    CollationKeys();
    ~CollationKeys();
    CollationKeys(const CollationKeys &) = delete;
    CollationKeys &operator=(const CollationKeys &) = delete;

    // Adds the key of `text`; keys are numbered in the order added.
    void append(QStringView text);
    size_t size() const { return m_offsets.size() - 1; }
    // Less than 0, 0 or more than 0 as key `a` sorts before, with or after key `b`.
    int compare(size_t a, size_t b) const;

private:
    std::unique_ptr<icu::Collator> m_collator;
    std::vector<uint8_t> m_bytes;
    std::vector<size_t> m_offsets { 0 };
};

} // namespace tarnwell
