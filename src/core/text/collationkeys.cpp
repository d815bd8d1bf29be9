/*
 * Turns texts into byte strings whose plain byte order is the sort order, packed end to end in one
 * buffer. append() adds a key and notes where it ends; compare() finds keys by those offsets and
 * needs no collator. The constructor settles whether keys come from ICU or from code units, so the
 * two kinds never mix.
 */
#include "core/text/collationkeys.h"

#include <algorithm>
#include <cstring>

#include <unicode/coll.h>

#include "core/text/locale.h"

namespace tarnwell {

CollationKeys::CollationKeys()
{
    UErrorCode status = U_ZERO_ERROR;
    m_collator.reset(icu::Collator::createInstance(currentLocale(), status));
    if (U_FAILURE(status))
        m_collator.reset();
    if (m_collator)
        m_collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
}

CollationKeys::~CollationKeys() = default;

void CollationKeys::append(QStringView text)
{
    const size_t start = m_bytes.size();
    if (!m_collator) {
        // No collator: the text's own code units, big end first, so bytes compare as units.
        for (const QChar c : text) {
            m_bytes.push_back(uint8_t(c.unicode() >> 8));
            m_bytes.push_back(uint8_t(c.unicode()));
        }
        m_offsets.push_back(m_bytes.size());
        return;
    }
    const icu::UnicodeString unicode(
        false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    m_bytes.resize(start + 64);
    // The returned length is the full one even when the key does not fit: a 100-byte key reports
    // 100 and is made again.
    int32_t length = m_collator->getSortKey(unicode, m_bytes.data() + start, 64);
    if (length > 64) {
        m_bytes.resize(start + size_t(length));
        length = m_collator->getSortKey(unicode, m_bytes.data() + start, length);
    }
    m_bytes.resize(start + size_t(std::max(length, 0)));
    m_offsets.push_back(m_bytes.size());
}

int CollationKeys::compare(size_t a, size_t b) const
{
    // Key i spans m_offsets[i] to m_offsets[i + 1], so both indexes must be below size().
    const size_t lengthA = m_offsets[a + 1] - m_offsets[a];
    const size_t lengthB = m_offsets[b + 1] - m_offsets[b];
    const int common = std::memcmp(
        m_bytes.data() + m_offsets[a], m_bytes.data() + m_offsets[b], std::min(lengthA, lengthB));
    if (common != 0)
        return common;
    return lengthA < lengthB ? -1 : (lengthB < lengthA ? 1 : 0);
}

} // namespace tarnwell
