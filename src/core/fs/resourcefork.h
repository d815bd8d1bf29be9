#pragma once
// Reader of a classic Mac OS resource fork, kept on Linux in "com.apple.ResourceFork". The
// fork is outside input: every offset, count and length is checked against the bytes at
// hand, in 64-bit arithmetic, and nothing is allocated from a size the fork states.
//
// Two layers: static pure functions that parse one buffer (header, map, reference lists,
// resource data), which tests and fuzzers call directly, and HfsResourceFork, which fetches
// the bytes through a loader on every call. The header is read once, when the reader is
// made; the map is parsed at the first call that needs it and kept. Because the attribute
// may change between calls, every access is checked against the bytes of that call.
// Resources are slices of that call's one buffer, never copies. Damage never fails loudly:
// a fork shorter than its header gives no reader, a map not wholly inside the fork an empty
// map, a reference whose data does not fit is skipped. A reader is used by one thread at a
// time; the loader runs on the calling thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace tarnwell {

class AppleAttributeView;

// The bytes of one resource: a slice of the fork buffer of one read, sharing that buffer.
class ResourceData {
public:
    ResourceData(QByteArray fork, qsizetype offset, qsizetype size)
        : m_fork(std::move(fork))
        , m_offset(offset)
        , m_size(size)
    { }

    qsizetype size() const { return m_size; }
    QByteArrayView view() const { return QByteArrayView(m_fork).sliced(m_offset, m_size); }
    // A copy of the bytes, for callers that keep them apart from the fork.
    QByteArray toByteArray() const { return view().toByteArray(); }
    // Where the slice lies in the buffer it shares.
    qsizetype offset() const { return m_offset; }
    const QByteArray &fork() const { return m_fork; }

private:
    QByteArray m_fork;
    qsizetype m_offset;
    qsizetype m_size;
};

class HfsResourceFork {
public:
    // The fork's bytes, read anew on every call; nothing when they cannot be had.
    using Loader = std::function<std::optional<QByteArray>()>;

    // The first 16 bytes of the fork, in their order on disk.
    struct Header {
        int32_t dataOffset = 0;
        int32_t mapOffset = 0;
        int32_t dataSize = 0; // not used
        int32_t mapSize = 0;
    };

    struct ResourceType {
        QString code;
        int32_t count = 0; // stored count plus one, so 0x7FFF gives 32768; never negative
        int64_t offset = 0; // of the type's reference list, from the start of the map
    };

    struct ResourceMap {
        std::vector<ResourceType> types; // in file order
        QHash<int16_t, QString> names; // by offset from the start of the name list
    };

    struct Resource {
        int16_t id = 0;
        std::optional<int16_t> nameOffset; // absent: the resource has no name
        int32_t dataOffset = 0; // 24-bit, from the start of the resource data
    };

    // Where a resource's bytes lie in the fork.
    struct Range {
        qsizetype offset = 0;
        qsizetype size = 0;
    };

    // --- Pure parsing of one buffer ---

    // None for a buffer shorter than the 16-byte header.
    static std::optional<Header> parseHeader(QByteArrayView fork);
    // Empty when the map is not wholly inside the fork or too short for its own fields.
    static ResourceMap parseMap(QByteArrayView fork, const Header &header);
    // The references of the first type entry with exactly this code, as many as lie inside
    // both the map and the buffer.
    static std::vector<Resource> locateResources(
        QByteArrayView fork, const Header &header, const ResourceMap &map, const QString &type);
    // The resource's bytes after their 4-byte length; none when they do not fit the buffer.
    static std::optional<Range> dataRange(
        QByteArrayView fork, const Header &header, const Resource &resource);
    // The short version text of a "vers" resource, in Mac OS Roman; none when the data is
    // shorter than the fields it declares.
    static std::optional<QString> versionText(QByteArrayView vers);

    // --- The reader ---

    // Calls the loader once. When it gives nothing, sends the usage event
    // "resource-fork-with-no-data" and gives no reader; a fork shorter than its header
    // gives no reader either.
    static std::optional<HfsResourceFork> make(Loader loader);
    // The reader of the view's "com.apple.ResourceFork" attribute, whose loader asks the
    // view for the attribute on every call; none when the item has no such attribute.
    static std::optional<HfsResourceFork> of(std::shared_ptr<const AppleAttributeView> view);

    const Header &header() const { return m_header; }

    // The data of the type's resources (only those named `name` when one is given), in
    // reference-list order; empty when the loader gives nothing or nothing matches.
    std::vector<ResourceData> resources(
        const QString &type, const std::optional<QString> &name = std::nullopt);
    // The first of them, without looking at the rest.
    std::optional<ResourceData> firstResource(
        const QString &type, const std::optional<QString> &name = std::nullopt);
    // The version text of the first "vers" resource.
    std::optional<QString> version();

private:
    HfsResourceFork(Loader loader, Header header)
        : m_loader(std::move(loader))
        , m_header(header)
    { }

    // Calls `take` for each matching resource of the current bytes until it returns false.
    void forEachResource(const QString &type, const std::optional<QString> &name,
        const std::function<bool(ResourceData)> &take);

    Loader m_loader;
    Header m_header;
    std::optional<ResourceMap> m_map;
};

} // namespace tarnwell
