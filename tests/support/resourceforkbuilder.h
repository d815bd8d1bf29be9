#pragma once
// Builds well-formed classic resource forks for tests: header, data area, map, type list,
// references and names, in the big-endian layout stored in "com.apple.ResourceFork".

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>

namespace tarnwell::test {

struct ForkRef {
    ForkRef(QByteArray data, std::optional<QByteArray> name = {}, uint8_t attributes = 0,
        int16_t id = 128)
        : data(std::move(data))
        , name(std::move(name))
        , attributes(attributes)
        , id(id)
    { }

    QByteArray data;
    std::optional<QByteArray> name; // Mac OS Roman bytes; absent: no name (-1)
    uint8_t attributes = 0;
    int16_t id = 128;
};

struct ForkType {
    QByteArray code;
    std::vector<ForkRef> refs;
};

void put16(QByteArray &b, qsizetype at, uint16_t v);
void put32(QByteArray &b, qsizetype at, uint32_t v);
QByteArray be32(uint32_t v);

// `padding` zero bytes open the data area, so offsets of 24 bits can be tested.
QByteArray buildFork(const std::vector<ForkType> &types, qsizetype padding = 0);

// The data of a "vers" resource with the given short and long version texts (Mac OS Roman).
QByteArray versResource(const QByteArray &shortVersion, const QByteArray &longVersion = {});

} // namespace tarnwell::test
