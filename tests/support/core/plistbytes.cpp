/*
 * Makes property-list bytes in two ways: libplist serialises trees built through its API, while
 * the nested lists are put together by hand, so that depth and shared references need no tree in
 * memory. The tree-based functions end in binaryPlist, which consumes the root it is given.
 */
#include "support/plistbytes.h"

#include <vector>

namespace tarnwell::test {

namespace {

void appendBigEndian(QByteArray &out, uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray binaryPlist(plist_t root)
{
    char *data = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &data, &length);
    // QByteArray copies the bytes here, so libplist's own buffer can be freed right after.
    QByteArray bytes(data, static_cast<qsizetype>(length));
    plist_to_bin_free(data);
    plist_free(root);
    return bytes;
}

QByteArray syncedPreferencesHolding(plist_t tags)
{
    plist_t value = plist_new_dict();
    plist_dict_set_item(value, "FinderTags", tags);
    plist_t tagDict = plist_new_dict();
    plist_dict_set_item(tagDict, "value", value);
    plist_t values = plist_new_dict();
    plist_dict_set_item(values, "FinderTagDict", tagDict);
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "values", values);
    return binaryPlist(root);
}

QByteArray nestedBinaryArrays(int levels, int references)
{
    constexpr int kWidth = 4; // offsets and references
    QByteArray out("bplist00");
    std::vector<uint64_t> offsets;
    for (int level = 0; level < levels; ++level) {
        offsets.push_back(uint64_t(out.size()));
        // The high nibble marks an array and the low nibble holds its count, so `references` must
        // stay below 15; 2 gives 0xA2.
        out.append(char(0xA0 | references));
        // Objects are numbered by level: with two levels, array 0 refers to object 1 and array 1
        // to object 2, the string.
        for (int i = 0; i < references; ++i)
            appendBigEndian(out, uint64_t(level + 1), kWidth);
    }
    offsets.push_back(uint64_t(out.size()));
    out.append(char(0x50)); // the empty ASCII string
    const uint64_t table = uint64_t(out.size());
    for (uint64_t offset : offsets)
        appendBigEndian(out, offset, kWidth);
    // The 32-byte trailer: six zeros, two widths, then object count, top object and table offset.
    out.append(QByteArray(6, '\0'));
    out.append(char(kWidth));
    out.append(char(kWidth));
    appendBigEndian(out, offsets.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

QByteArray nestedXmlArrays(int levels)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
        + QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels)
        + "</plist>\n";
}

} // namespace tarnwell::test
