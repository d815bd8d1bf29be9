/*
 * Builds resource forks for tests: a 16-byte header, the data area, then a map with the type list,
 * reference lists and names. The parts grow side by side in one pass, so an offset is simply the
 * current length of the part it points into.
 */
#include "support/resourceforkbuilder.h"

namespace tarnwell::test {

void put16(QByteArray &b, qsizetype at, uint16_t v)
{
    // High byte first, so 0x1234 is stored as 12 34; the buffer must already be long enough.
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

void put32(QByteArray &b, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (24 - 8 * i));
}

QByteArray be32(uint32_t v)
{
    QByteArray b(4, '\0');
    put32(b, 0, v);
    return b;
}

QByteArray buildFork(const std::vector<ForkType> &types, qsizetype padding)
{
    QByteArray data(padding, '\0');
    QByteArray names;
    QByteArray references;
    QByteArray typeList(2, '\0');
    // Counts are stored less one: a single type is written as 0, so neither types nor refs may be
    // empty.
    put16(typeList, 0, uint16_t(types.size() - 1));
    // Counted from the start of the type list: two types put the first reference list at 2 + 16 =
    // 18.
    const qsizetype referencesStart = 2 + 8 * qsizetype(types.size());
    for (const ForkType &type : types) {
        QByteArray entry = type.code + QByteArray(4, '\0');
        put16(entry, 4, uint16_t(type.refs.size() - 1));
        put16(entry, 6, uint16_t(referencesStart + references.size()));
        typeList += entry;
        for (const ForkRef &ref : type.refs) {
            QByteArray r(12, '\0');
            put16(r, 0, uint16_t(ref.id));
            if (ref.name) {
                put16(r, 2, uint16_t(names.size()));
                names += char(ref.name->size()) + *ref.name;
            } else {
                put16(r, 2, 0xFFFF);
            }
            // The data offset has only 24 bits; its top byte is then overwritten by the
            // attributes, so this order matters.
            put32(r, 4, uint32_t(data.size()));
            r[4] = char(ref.attributes);
            references += r;
            data += be32(uint32_t(ref.data.size())) + ref.data;
        }
    }
    QByteArray map(28, '\0');
    put16(map, 24, 28);
    // With one type and one reference the names start at 28 + 10 + 12 = 50.
    put16(map, 26, uint16_t(28 + typeList.size() + references.size()));
    map += typeList + references + names;

    QByteArray fork(16, '\0');
    put32(fork, 0, 16);
    put32(fork, 4, uint32_t(16 + data.size()));
    put32(fork, 8, uint32_t(data.size()));
    put32(fork, 12, uint32_t(map.size()));
    return fork + data + map;
}

QByteArray versResource(const QByteArray &shortVersion, const QByteArray &longVersion)
{
    // Version 1.0 final, region 0, then the two Pascal strings.
    QByteArray data = QByteArray::fromHex("01008000"
                                          "0000");
    // A single length byte precedes the text, which limits it to 255 bytes.
    data += char(shortVersion.size()) + shortVersion;
    data += char(longVersion.size()) + longVersion;
    return data;
}

} // namespace tarnwell::test
