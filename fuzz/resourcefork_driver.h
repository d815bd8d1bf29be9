#pragma once
// What the resource-fork fuzz targets do with one input, shared with the ordinary test suite,
// which replays saved inputs through the same functions. Each returns false when a property
// that must hold for every input fails; memory faults are left to the sanitizers.
//
// stable:   the input is the fork, and the loader gives the same bytes on every call.
// changing: the input holds up to four forks (or "nothing") that the loader hands out in
//           turn, followed by a list of calls to make, so the bytes change between calls.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/fs/resourcefork.h"

namespace tarnwell::fuzzing {

// Reads the input front to back; past its end every read gives zeros.
class InputReader {
public:
    explicit InputReader(QByteArrayView input)
        : m_input(input)
    { }

    bool atEnd() const { return m_at >= m_input.size(); }
    uint8_t byte() { return atEnd() ? 0 : static_cast<uint8_t>(m_input[m_at++]); }
    QByteArray bytes(qsizetype count)
    {
        count = std::min(count, m_input.size() - m_at);
        const QByteArray result = m_input.sliced(m_at, count).toByteArray();
        m_at += count;
        return result;
    }

private:
    QByteArrayView m_input;
    qsizetype m_at = 0;
};

// Every block lies inside the buffer it shares, and that buffer is one the loader gave.
inline bool blocksAreSound(
    const std::vector<ResourceData> &blocks, const std::vector<std::optional<QByteArray>> &given)
{
    for (const ResourceData &b : blocks) {
        if (b.offset() < 0 || b.size() < 0 || b.offset() > b.fork().size()
            || b.size() > b.fork().size() - b.offset())
            return false;
        const bool known = std::any_of(given.begin(), given.end(),
            [&](const auto &g) { return g && g->constData() == b.fork().constData(); });
        if (!known)
            return false;
    }
    return true;
}

inline const QString kVers = QStringLiteral("vers");

// Codes worth asking for: the first few distinct ones of the map, and two fixed ones.
inline std::vector<QString> codesToAsk(const HfsResourceFork::ResourceMap &map)
{
    std::vector<QString> codes { kVers, QStringLiteral("CEKI") };
    for (const auto &type : map.types) {
        if (codes.size() >= 8)
            break;
        if (std::find(codes.begin(), codes.end(), type.code) == codes.end())
            codes.push_back(type.code);
    }
    return codes;
}

inline bool exerciseStable(QByteArrayView input)
{
    const QByteArray fork = input.toByteArray();
    const std::vector<std::optional<QByteArray>> given { fork };
    const auto header = HfsResourceFork::parseHeader(fork);
    auto reader = HfsResourceFork::make([fork] { return std::optional<QByteArray>(fork); });
    if (header.has_value() != reader.has_value())
        return false;
    if (!header)
        return true;

    const auto map = HfsResourceFork::parseMap(fork, *header);
    for (const QString &code : codesToAsk(map)) {
        // The reader gives exactly the pure layer's data ranges, in order.
        std::vector<HfsResourceFork::Range> ranges;
        for (const auto &r : HfsResourceFork::locateResources(fork, *header, map, code)) {
            if (const auto range = HfsResourceFork::dataRange(fork, *header, r))
                ranges.push_back(*range);
        }
        const auto blocks = reader->resources(code);
        if (!blocksAreSound(blocks, given) || blocks.size() != ranges.size())
            return false;
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (blocks[i].offset() != ranges[i].offset || blocks[i].size() != ranges[i].size)
                return false;
        }
        const auto first = reader->firstResource(code);
        if (first.has_value() != !blocks.empty())
            return false;
        if (first
            && (first->offset() != blocks.front().offset()
                || first->size() != blocks.front().size()))
            return false;
    }
    const QString named = map.types.empty() ? kVers : map.types.front().code;
    int asked = 0;
    for (auto name = map.names.cbegin(); name != map.names.cend() && asked < 8; ++name, ++asked) {
        if (!blocksAreSound(reader->resources(named, *name), given))
            return false;
    }
    const auto version = reader->version();
    return !version || version->size() <= 255;
}

inline bool exerciseChanging(QByteArrayView input)
{
    InputReader in(input);
    std::vector<std::optional<QByteArray>> forks;
    const int count = 1 + in.byte() % 4;
    for (int i = 0; i < count; ++i) {
        const uint8_t flags = in.byte();
        const qsizetype length = qsizetype(in.byte()) << 8 | in.byte();
        QByteArray bytes = in.bytes(length);
        if (flags & 1)
            forks.emplace_back(std::nullopt);
        else
            forks.emplace_back(std::move(bytes));
    }
    // The loader runs through the forks in turn, starting again after the last.
    auto next = std::make_shared<size_t>(0);
    auto reader = HfsResourceFork::make([forks, next] { return forks[(*next)++ % forks.size()]; });
    if (!reader)
        return true;

    std::vector<QString> codes { kVers, QStringLiteral("CEKI") };
    std::vector<QString> names { QString() };
    for (const auto &fork : forks) {
        if (!fork)
            continue;
        if (const auto header = HfsResourceFork::parseHeader(*fork)) {
            const auto map = HfsResourceFork::parseMap(*fork, *header);
            for (const QString &code : codesToAsk(map))
                codes.push_back(code);
            for (const QString &name : map.names) {
                if (names.size() < 8)
                    names.push_back(name);
            }
        }
    }
    for (int calls = 0; !in.atEnd() && calls < 64; ++calls) {
        const uint8_t op = in.byte();
        const QString &code = codes[(op >> 2) % codes.size()];
        const std::optional<QString> name
            = (op & 0x80) ? std::optional<QString>(names[in.byte() % names.size()]) : std::nullopt;
        switch (op & 3) {
        case 0: {
            const auto version = reader->version();
            if (version && version->size() > 255)
                return false;
            break;
        }
        case 1:
            if (!blocksAreSound(reader->resources(code, name), forks))
                return false;
            break;
        default:
            if (const auto first = reader->firstResource(code, name)) {
                if (!blocksAreSound({ *first }, forks))
                    return false;
            }
            break;
        }
    }
    return true;
}

} // namespace tarnwell::fuzzing
