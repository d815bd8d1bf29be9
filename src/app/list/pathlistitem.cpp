/*
 * Keeps the texts that rows share under numbers and reads a row's details from disk.
 * DetailsReader::read() asks for one path's summary, has RowTexts turn its kind and location into
 * numbers, and returns a Details value without touching the row. RowTexts guards both its tables
 * with one mutex, so readers on several threads can share it, while a reader's own caches have no
 * lock and belong to one thread at a time.
 */
#include "app/list/pathlistitem.h"

#include "core/fs/filesystem.h"
#include "core/fs/files.h"
#include "core/platform/analytics.h"
#include "core/text/localized.h"
#include "core/util/log.h"

namespace tarnwell::listwindow {
namespace {

// The null character keeps the pairs apart: without it "ab" with "c" and "a" with "bc" would share
// a key.
QString kindKey(const QString &kind, const QString &iconName) { return kind + QChar(0) + iconName; }

// The last component's bytes, as Path::name() gives them, without a copy.
QByteArrayView nameBytes(const Path &path)
{
    const QByteArray &bytes = path.native();
    if (bytes == "/")
        return bytes;
    const qsizetype slash = bytes.lastIndexOf('/');
    // For "/a/bc" the slash is at 2 and the slice is "bc". Without a slash lastIndexOf() gives -1,
    // so the slice starts at 0 and takes everything.
    return QByteArrayView(bytes).sliced(slash + 1);
}

} // namespace

// Empty text takes slot 0 of each table, so the first real entry gets number 1 and a Details still
// at its default 0 reads back as empty strings.
RowTexts::RowTexts()
    : m_kinds { { QString(), QString() } }
    , m_locations { QString() }
{ }

uint32_t RowTexts::kindOf(const QString &kind, const QString &iconName)
{
    if (kind.isEmpty() && iconName.isEmpty())
        return 0;
    const QString key = kindKey(kind, iconName);
    // Held from the lookup to the insertion, so two threads bringing the same new kind cannot both
    // add it.
    const std::lock_guard lock(m_lock);
    const auto found = m_kindIds.constFind(key);
    if (found != m_kindIds.constEnd())
        return *found;
    // The number is the slot about to be filled. Entries are only ever appended, so a number once
    // given out keeps its meaning.
    const auto id = uint32_t(m_kinds.size());
    m_kinds.emplace_back(kind, iconName);
    m_kindIds.insert(key, id);
    return id;
}

uint32_t RowTexts::locationOf(const QString &location)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_locationIds.constFind(location);
    if (found != m_locationIds.constEnd())
        return *found;
    const auto id = uint32_t(m_locations.size());
    m_locations.push_back(location);
    m_locationIds.insert(location, id);
    return id;
}

QString RowTexts::kind(uint32_t id) const
{
    const std::lock_guard lock(m_lock);
    // Returns a copy made under the lock, since an append on another thread may move the vector's
    // storage. An unknown number gives empty text.
    return id < m_kinds.size() ? m_kinds[id].first : QString();
}

QString RowTexts::iconName(uint32_t id) const
{
    const std::lock_guard lock(m_lock);
    return id < m_kinds.size() ? m_kinds[id].second : QString();
}

QString RowTexts::location(uint32_t id) const
{
    const std::lock_guard lock(m_lock);
    return id < m_locations.size() ? m_locations[id] : QString();
}

PathListItem::PathListItem(Private, Path source, PathListItem *parent, int row)
    : m_source(std::move(source))
    , m_parent(parent)
    , m_row(row)
{ }

std::shared_ptr<PathListItem> PathListItem::make(const Path &path, PathListItem *parent, int row)
{
    if (path.native().isEmpty())
        return nullptr;
    return std::make_shared<PathListItem>(Private {}, path, parent, row);
}

bool PathListItem::nameStartsWith(const QString &prefix, Qt::CaseSensitivity cs) const
{
    // Plain ASCII on both sides compares byte by byte; anything else as text.
    const QByteArrayView bytes = nameBytes(m_source);
    // This also keeps bytes.at(i) within range in the loop below.
    if (prefix.size() > bytes.size())
        return name().startsWith(prefix, cs);
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const char16_t wanted = prefix.at(i).unicode();
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        // Tested before the mismatch check, because a non-ASCII character can equal an ASCII
        // letter when case is ignored, as the Kelvin sign equals "k".
        if (wanted >= 0x80 || byte >= 0x80)
            return name().startsWith(prefix, cs);
        const auto fold = [cs](char16_t c) {
            return cs == Qt::CaseInsensitive && c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
        };
        if (fold(wanted) != fold(byte))
            return false;
    }
    return true;
}

const PathListItem::Rows PathListItem::kNoRows;

PathListItem::Rows &PathListItem::mutableChildren()
{
    // Allocated on first use, so a row without entries costs one null pointer.
    if (!m_children)
        m_children = std::make_unique<Rows>();
    return *m_children;
}

DetailsReader::DetailsReader(std::shared_ptr<RowTexts> texts)
    : m_texts(std::move(texts))
{ }

PathListItem::Details DetailsReader::read(const Path &path)
{
    PathListItem::Details details;
    const auto summary = Files::summary(path);
    if (summary) {
        details.datesRead = true;
        if (summary->creation)
            details.setCreationDate(*summary->creation);
        details.setLastModifiedDate(summary->modified);
        details.isExpandable = summary->isDirectory;
        details.byteCount = summary->byteCount;
        const QString key = kindKey(summary->kind, summary->iconName);
        auto kind = m_kinds.constFind(key);
        // The reader's own map answers for kinds it has met, which spares the shared lock in
        // RowTexts for most rows of a uniform folder.
        if (kind == m_kinds.constEnd())
            kind = m_kinds.insert(key, m_texts->kindOf(summary->kind, summary->iconName));
        details.kind = *kind;
    } else {
        TW_LOG_ERROR("failed to read date information for {}", path);
        analytics::trackEvent(QStringLiteral("Failed to read dates"));
    }

    // The location: the item's volume name directly followed by its folder's path, asked
    // once for the rows of one folder on one device.
    const QByteArray &bytes = path.native();
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray folder = slash <= 0 || path.isRoot() ? QByteArray() : bytes.left(slash);
    const uint64_t device = summary ? summary->device : 0;
    // The device is compared too, since one folder can hold mount points of other volumes. A
    // failed summary has no device, so it neither uses the remembered location nor replaces it.
    if (!summary || !m_hasFolder || folder != m_folder || device != m_folderDevice) {
        std::optional<QString> volume;
        if (summary) {
            auto known = m_volumes.constFind(device);
            // The fallback "Unknown" is remembered like a real name, so a device that gives none
            // is not asked again by this reader.
            if (known == m_volumes.constEnd())
                known = m_volumes.insert(device,
                    path.fileSystem()->volumeName(path).value_or(
                        localized(QT_TRANSLATE_NOOP("Localizable", "Unknown"))));
            volume = *known;
        }
        const auto parent = path.parent();
        const QString location
            = volume.value_or(localized(QT_TRANSLATE_NOOP("Localizable", "Unknown")))
            + (parent ? parent->description() : QString());
        details.location = m_texts->locationOf(location);
        if (summary) {
            m_hasFolder = true;
            m_folder = folder;
            m_folderDevice = device;
            m_folderLocation = details.location;
        }
    } else {
        details.location = m_folderLocation;
    }
    return details;
}

} // namespace tarnwell::listwindow
