/*
 * Finds resources by type and name in the bytes of a resource fork. A loader supplies the bytes:
 * it runs once at creation to read the header, and again for each lookup, so the fork is not held
 * between calls. The first lookup parses the map of types and names and caches it; each lookup
 * then walks the references of one type and turns them into data ranges. Offsets and lengths come
 * from the file, so they are tested with fits() before use, and a bad entry is skipped or ends its
 * list.
 */
#include "core/fs/resourcefork.h"

#include <algorithm>
#include <span>

#include "core/fs/attributeviews.h"
#include "core/fs/bytereader.h"
#include "core/fs/xattr.h"
#include "core/platform/analytics.h"
#include "core/text/macroman.h"
#include "core/text/utf8.h"

namespace tarnwell {

namespace {

constexpr qsizetype kHeaderSize = 16;
constexpr int64_t kMapFieldsEnd = 28; // type-list and name-list offsets end here
// Four code bytes, a two-byte count and a two-byte offset to the type's references.
constexpr int64_t kTypeEntrySize = 8;
// Id (2 bytes), name offset (2), attributes (1), data offset (3) and four bytes that are not read
// here.
constexpr int64_t kReferenceSize = 12;
constexpr int64_t kLargestNameOffset = 0x7FFF; // names further on cannot be referred to

// Whether [offset, offset + length) lies inside [0, size); no sum can wrap in 64 bits.
bool fits(int64_t offset, int64_t length, int64_t size)
{
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

// Callers check the bounds first; the readers themselves never pass the view's end.
int16_t be16(QByteArrayView bytes, int64_t at)
{
    return bytereader::int16(bytes.sliced(static_cast<qsizetype>(at)), true);
}

int32_t be32(QByteArrayView bytes, int64_t at)
{
    return bytereader::int32(bytes.sliced(static_cast<qsizetype>(at)), true);
}

uint8_t byteAt(QByteArrayView bytes, int64_t at)
{
    return static_cast<uint8_t>(bytes[static_cast<qsizetype>(at)]);
}

std::span<const uint8_t> asSpan(QByteArrayView bytes)
{
    return { reinterpret_cast<const uint8_t *>(bytes.data()), static_cast<size_t>(bytes.size()) };
}

// A stored "count minus one", widened so that 0x7FFF gives 32768 and negatives give none.
int32_t countFrom(int16_t stored) { return std::max<int32_t>(0, int32_t(stored) + 1); }

} // namespace

// Checks only that the 16 bytes are there. The values are signed and may be nonsense; parseMap and
// dataRange test them against the fork's size.
std::optional<HfsResourceFork::Header> HfsResourceFork::parseHeader(QByteArrayView fork)
{
    if (fork.size() < kHeaderSize)
        return std::nullopt;
    return Header { be32(fork, 0), be32(fork, 4), be32(fork, 8), be32(fork, 12) };
}

HfsResourceFork::ResourceMap HfsResourceFork::parseMap(QByteArrayView fork, const Header &header)
{
    ResourceMap result;
    // An unusable map gives no types and no names, so lookups find nothing instead of failing.
    if (!fits(header.mapOffset, header.mapSize, fork.size()) || header.mapSize < kMapFieldsEnd)
        return result;
    const QByteArrayView map = fork.sliced(header.mapOffset, header.mapSize);
    const int64_t size = map.size();
    const int64_t typeList = be16(map, 24);
    const int64_t nameList = be16(map, 26);

    if (fits(typeList, 2, size)) {
        // The count sits at the start of the type list and the entries follow it: with typeList at
        // 28, they begin at 30, 38 and so on.
        const int32_t typeCount = countFrom(be16(map, typeList));
        for (int32_t i = 0; i < typeCount; ++i) {
            const int64_t entry = typeList + 2 + kTypeEntrySize * i;
            if (!fits(entry, kTypeEntrySize, size))
                break;
            auto code = strictUtf8(map.sliced(static_cast<qsizetype>(entry), 4));
            // Entries have a fixed size, so a code that is not valid UTF-8 costs this entry only.
            if (!code)
                continue;
            // The stored reference offset counts from the type list; adding typeList makes it
            // relative to the map, as locateResources expects.
            result.types.push_back(ResourceType {
                *code, countFrom(be16(map, entry + 4)), typeList + be16(map, entry + 6) });
        }
    }

    // A name list that starts outside the map holds no names.
    if (nameList >= 0) {
        // Each name is led by its length byte and is keyed by its distance from the list's start,
        // the value a reference stores. A 3-byte name at 0 puts the next at 4. An empty name still
        // advances by one, so the loop ends, and the offset limit keeps the int16_t key from
        // wrapping.
        for (int64_t at = nameList; at < size && at - nameList <= kLargestNameOffset;) {
            const int64_t length = byteAt(map, at);
            if (!fits(at + 1, length, size))
                break;
            const QByteArrayView text
                = map.sliced(static_cast<qsizetype>(at + 1), static_cast<qsizetype>(length));
            result.names.insert(
                static_cast<int16_t>(at - nameList), macroman::decode(asSpan(text)));
            at += 1 + length;
        }
    }
    return result;
}

std::vector<HfsResourceFork::Resource> HfsResourceFork::locateResources(
    QByteArrayView fork, const Header &header, const ResourceMap &map, const QString &type)
{
    std::vector<Resource> result;
    const auto entry = std::find_if(
        map.types.begin(), map.types.end(), [&](const ResourceType &t) { return t.code == type; });
    if (entry == map.types.end())
        return result;
    // References lie inside the map as the header places it, and inside this call's bytes.
    const int64_t mapStart = header.mapOffset;
    const int64_t mapEnd = std::min<int64_t>(mapStart + header.mapSize, fork.size());
    const int64_t start = mapStart + entry->offset;
    for (int32_t i = 0; i < entry->count; ++i) {
        // With the map at 256 and an entry offset of 50, references lie at 306, 318 and so on. The
        // stored offset can be negative, hence the test against mapStart as well.
        const int64_t at = start + kReferenceSize * i;
        if (at < mapStart || !fits(at, kReferenceSize, mapEnd))
            break;
        Resource resource;
        resource.id = be16(fork, at);
        const int16_t nameOffset = be16(fork, at + 2);
        // A negative offset marks a resource without a name; 0 is a real one, the first in the
        // list.
        if (nameOffset >= 0)
            resource.nameOffset = nameOffset;
        // Byte 4 holds the attributes; the data offset is the three bytes after it.
        resource.dataOffset = be32(fork, at + 4) & 0x00FFFFFF;
        result.push_back(resource);
    }
    return result;
}

std::optional<HfsResourceFork::Range> HfsResourceFork::dataRange(
    QByteArrayView fork, const Header &header, const Resource &resource)
{
    // The data is led by its own 4-byte length: a data area at 256 and an offset of 100 put the
    // length at 356 and the data at 360. A negative length fails the second test.
    const int64_t at = int64_t(header.dataOffset) + resource.dataOffset;
    if (!fits(at, 4, fork.size()))
        return std::nullopt;
    const int64_t length = be32(fork, at);
    if (!fits(at + 4, length, fork.size()))
        return std::nullopt;
    return Range { static_cast<qsizetype>(at + 4), static_cast<qsizetype>(length) };
}

std::optional<QString> HfsResourceFork::versionText(QByteArrayView vers)
{
    // Numeric version (4 bytes), region code (2), then the short and the long version text,
    // each led by its length byte.
    constexpr int64_t kShortText = 6;
    const int64_t size = vers.size();
    if (!fits(kShortText, 1, size))
        return std::nullopt;
    const int64_t shortLength = byteAt(vers, kShortText);
    const int64_t longText = kShortText + 1 + shortLength;
    // The long text is not returned, but it must fit for the resource to count as well formed. A
    // short text of 3 bytes puts its length byte at 10.
    if (!fits(longText, 1, size) || !fits(longText + 1, byteAt(vers, longText), size))
        return std::nullopt;
    return macroman::decode(
        asSpan(vers.sliced(kShortText + 1, static_cast<qsizetype>(shortLength))));
}

std::optional<HfsResourceFork> HfsResourceFork::make(Loader loader)
{
    // A trial load: only the header is kept from these bytes, and the loader is stored for later
    // lookups.
    const std::optional<QByteArray> bytes = loader();
    if (!bytes) {
        analytics::trackEvent(QStringLiteral("resource-fork-with-no-data"));
        return std::nullopt;
    }
    const auto header = parseHeader(*bytes);
    if (!header)
        return std::nullopt;
    return HfsResourceFork(std::move(loader), *header);
}

std::optional<HfsResourceFork> HfsResourceFork::of(std::shared_ptr<const AppleAttributeView> view)
{
    const QString name = QString::fromLatin1(xattr::kResourceFork);
    // Tested first, so a file without a resource fork does not reach make() and raise its event.
    if (!view || !view->hasExtendedAttribute(name))
        return std::nullopt;
    // The capture shares ownership of the view, which keeps it alive as long as the loader.
    return make([view = std::move(view), name] { return view->extendedAttribute(name); });
}

void HfsResourceFork::forEachResource(const QString &type, const std::optional<QString> &name,
    const std::function<bool(ResourceData)> &take)
{
    const std::optional<QByteArray> bytes = m_loader();
    if (!bytes)
        return;
    // Kept from the first successful load on, while the bytes are fresh each time; that is why the
    // ranges below are checked against the current bytes.
    if (!m_map)
        m_map = parseMap(*bytes, m_header);
    for (const Resource &resource : locateResources(*bytes, m_header, *m_map, type)) {
        if (name) {
            // When a name is asked for, unnamed resources and those whose offset hits no parsed
            // name do not match.
            if (!resource.nameOffset)
                continue;
            const auto found = m_map->names.constFind(*resource.nameOffset);
            if (found == m_map->names.cend() || *found != *name)
                continue;
        }
        const auto range = dataRange(*bytes, m_header, resource);
        // A bad range costs this resource only; later ones are still tried.
        if (!range)
            continue;
        // The callback returns false to stop the walk, as firstResource does after one hit.
        if (!take(ResourceData(*bytes, range->offset, range->size)))
            return;
    }
}

std::vector<ResourceData> HfsResourceFork::resources(
    const QString &type, const std::optional<QString> &name)
{
    std::vector<ResourceData> result;
    forEachResource(type, name, [&](ResourceData data) {
        result.push_back(std::move(data));
        return true;
    });
    return result;
}

std::optional<ResourceData> HfsResourceFork::firstResource(
    const QString &type, const std::optional<QString> &name)
{
    std::optional<ResourceData> result;
    forEachResource(type, name, [&](ResourceData data) {
        result = std::move(data);
        return false;
    });
    return result;
}

std::optional<QString> HfsResourceFork::version()
{
    // Only the first "vers" resource with readable data is tried; if its text is malformed there
    // is no version.
    const auto vers = firstResource(QStringLiteral("vers"));
    if (!vers)
        return std::nullopt;
    return versionText(vers->view());
}

} // namespace tarnwell
