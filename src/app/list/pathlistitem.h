#pragma once
// One row of a list window: an item the user brought in, or an entry of an expanded folder.
// A row is made from its path alone (its name is the path's last component, decoded when
// shown) and its details, the values its columns show, are read later off the GUI thread by
// a DetailsReader and handed to the row on the GUI thread; nothing is read again after that.
// A row keeps its details compactly: dates and size as numbers, its kind and its location as
// numbers into the texts its list keeps once per kind and per folder (RowTexts). A folder
// row lists its children once, when it is first expanded. Rows are owned by their parent
// row or, at the top level, by the data source, each through a RowRef that keeps beside it
// what passes over every row ask; they are read and changed on the GUI thread only, except
// their path, which never changes and may be read anywhere.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include "core/fs/path.h"
#include "core/text/timestamp.h"

namespace tarnwell::listwindow {

// The texts the rows of one list share: kinds (kind text and icon name) and locations (a
// volume name followed by a folder's path), each kept once and named by a number. Number 0
// is "none" in both. Any thread.
class RowTexts {
public:
    RowTexts();
    uint32_t kindOf(const QString &kind, const QString &iconName);
    uint32_t locationOf(const QString &location);
    QString kind(uint32_t id) const;
    QString iconName(uint32_t id) const;
    QString location(uint32_t id) const;

private:
    mutable std::mutex m_lock;
    QHash<QString, uint32_t> m_kindIds; // by kind text and icon name
    std::vector<std::pair<QString, QString>> m_kinds;
    QHash<QString, uint32_t> m_locationIds;
    std::vector<QString> m_locations;
};

class PathListItem;

// A row as its list holds it: the item, and beside it what a pass over every row of a list
// asks of each (whether it is known to be a folder or not, whether its entries are listed,
// its path's hash), so that laying out, counting or searching a million rows reads the list
// rather than a million items scattered in memory. The marks are taken from the item when
// the reference is made and again on refresh(), which whoever changes the item's details or
// entries calls. Any thread while the list is private to it, else the GUI thread.
class RowRef {
public:
    RowRef() = default;
    // Implicit: lists of rows are built from the items made for them.
    RowRef(std::shared_ptr<PathListItem> item); // NOLINT(google-explicit-constructor)

    PathListItem *get() const { return m_item.get(); }
    PathListItem *operator->() const { return m_item.get(); }
    const std::shared_ptr<PathListItem> &item() const { return m_item; }

    void refresh();
    // The item's details are in (before that it is not known to be a folder).
    bool hasDetails() const { return m_marks & kHasDetails; }
    bool isExpandable() const { return m_marks & kExpandable; }
    // The item holds entries (a folder listed with at least one).
    bool hasEntries() const { return m_marks & kHasEntries; }
    // The low bits of qHash(path): equal paths have equal ones.
    uint32_t pathHash() const { return m_pathHash; }

private:
    enum : uint8_t { kHasDetails = 1, kExpandable = 2, kHasEntries = 4 };
    std::shared_ptr<PathListItem> m_item;
    uint32_t m_pathHash = 0;
    uint8_t m_marks = 0;
};

class PathListItem {
    struct Private { };

public:
    // What the columns show. Fixed once read.
    struct Details {
        // Dates as seconds and nanoseconds apart, as Timestamp holds them, packed.
        int64_t createdSeconds = 0;
        int64_t modifiedSeconds = 0;
        int32_t createdNanoseconds = 0;
        int32_t modifiedNanoseconds = 0;
        int64_t byteCount = -1; // -1 for a folder and when the size cannot be read
        uint32_t kind = 0; // in the list's RowTexts; 0 when the item has no Finder kind
        uint32_t location = 0; // in the list's RowTexts
        bool isExpandable = false; // a folder (packages too), links to folders followed
        bool datesRead = false; // false: the dates could not be read
        bool hasCreated = false;
        bool hasModified = false;

        std::optional<Timestamp> creationDate() const
        {
            if (!hasCreated)
                return std::nullopt;
            return Timestamp::fromParts(createdSeconds, createdNanoseconds);
        }
        std::optional<Timestamp> lastModifiedDate() const
        {
            if (!hasModified)
                return std::nullopt;
            return Timestamp::fromParts(modifiedSeconds, modifiedNanoseconds);
        }
        void setCreationDate(Timestamp date)
        {
            hasCreated = true;
            createdSeconds = date.seconds();
            createdNanoseconds = date.nanoseconds();
        }
        void setLastModifiedDate(Timestamp date)
        {
            hasModified = true;
            modifiedSeconds = date.seconds();
            modifiedNanoseconds = date.nanoseconds();
        }
    };

    enum class Listing : uint8_t { notListed, listing, listed, failed };
    using Rows = std::vector<RowRef>;

    // No row for an empty path (logged and reported as a usage event by the caller).
    static std::shared_ptr<PathListItem> make(
        const Path &path, PathListItem *parent = nullptr, int row = 0);

    PathListItem(Private, Path source, PathListItem *parent, int row);

    const Path &source() const { return m_source; }
    // The last component of the path, as shown ("/" for the root).
    QString name() const { return m_source.displayName(); }
    // Whether the name begins with `prefix`, as QString::startsWith compares.
    bool nameStartsWith(const QString &prefix, Qt::CaseSensitivity cs) const;

    bool hasDetails() const { return m_hasDetails; }
    // Details before they are read: not expandable, no dates, size -1, no kind or location.
    const Details &details() const { return m_details; }
    void setDetails(const Details &details)
    {
        m_details = details;
        m_hasDetails = true;
    }
    bool isExpandable() const { return m_details.isExpandable; }

    // The row holding this one; null at the top level.
    PathListItem *parentItem() const { return m_parent; }
    // Null for an entry whose folder row went.
    void setParentItem(PathListItem *parent) { m_parent = parent; }
    // The row's position under its parent (at the top level, kept by the data source).
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    Listing listing() const { return m_listing; }
    void setListing(Listing listing) { m_listing = listing; }
    // A row put in place of a folder whose entries were shown lists its own when known.
    bool listWhenKnown() const { return m_listWhenKnown; }
    void setListWhenKnown(bool list) { m_listWhenKnown = list; }
    // The entries made so far (none until listed). Whoever changes them refreshes this row's
    // RowRef.
    const Rows &children() const { return m_children ? *m_children : kNoRows; }
    bool hasChildren() const { return m_children && !m_children->empty(); }
    Rows &mutableChildren();

    PathListItem(const PathListItem &) = delete;
    PathListItem &operator=(const PathListItem &) = delete;

private:
    static const Rows kNoRows;

    Path m_source;
    PathListItem *m_parent;
    std::unique_ptr<Rows> m_children;
    Details m_details;
    int m_row;
    Listing m_listing = Listing::notListed;
    bool m_hasDetails = false;
    bool m_listWhenKnown = false;
};

inline RowRef::RowRef(std::shared_ptr<PathListItem> item)
    : m_item(std::move(item))
    , m_pathHash(m_item ? uint32_t(qHash(m_item->source())) : 0)
{
    refresh();
}

inline void RowRef::refresh()
{
    if (!m_item)
        return;
    m_marks = uint8_t((m_item->hasDetails() ? kHasDetails : 0)
        | (m_item->isExpandable() ? kExpandable : 0) | (m_item->hasChildren() ? kHasEntries : 0));
}

// Reads rows' details, one reader for a batch of rows on one thread: it asks each item
// once and keeps what neighbouring rows share (the volume name of a device, the location
// of a folder, a kind) so they are asked once a batch. Dates that cannot be read are logged
// and reported; the other values fall back as documented in Details. Blocking.
class DetailsReader {
public:
    explicit DetailsReader(std::shared_ptr<RowTexts> texts);
    PathListItem::Details read(const Path &path);

private:
    std::shared_ptr<RowTexts> m_texts;
    QHash<uint64_t, QString> m_volumes;
    bool m_hasFolder = false;
    QByteArray m_folder; // of the last location, with its device
    uint64_t m_folderDevice = 0;
    uint32_t m_folderLocation = 0;
    QHash<QString, uint32_t> m_kinds; // by kind text and icon name
};

} // namespace tarnwell::listwindow
