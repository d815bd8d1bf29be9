#pragma once
// One row of a list window: an item the user brought in, or an entry of an expanded folder.
// A row is made at once from its path (its name needs no disk access) and its details, the
// values its columns show, are read later off the GUI thread by readDetails() and handed to
// the row on the GUI thread; nothing is read again after that. A folder row lists its
// children once, when it is first expanded. Rows are owned by their parent row or, at the top
// level, by the data source; they are read and changed on the GUI thread only, except
// readDetails(), which may run on any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "core/fs/path.h"
#include "core/fs/timestamp.h"

namespace tarnwell::listwindow {

class PathListItem {
public:
    // What the columns show. Fixed once read.
    struct Details {
        bool isExpandable = false; // a folder (packages too), links to folders followed
        QString iconName; // freedesktop icon name, resolved by the view
        QString kind; // empty when the item has no Finder attributes
        bool datesRead = false; // false: the dates could not be read
        std::optional<Timestamp> creationDate;
        std::optional<Timestamp> lastModifiedDate;
        int64_t byteCount = -1; // -1 for a folder and when the size cannot be read
        QString fullPath; // volume name directly followed by the containing folder
    };

    enum class Listing { notListed, listing, listed, failed };

    // No row for an empty path (logged and reported as a usage event by the caller).
    static std::shared_ptr<PathListItem> make(
        const Path &path, PathListItem *parent = nullptr, int row = 0);

    // Reads everything a row shows. Blocking; any thread. Dates that cannot be read are
    // logged and reported; the other values fall back as documented in Details.
    static Details readDetails(const Path &path);

    const Path &source() const { return m_source; }
    const QString &name() const { return m_name; }
    // Whether the name begins with `prefix`, as QString::startsWith compares.
    bool nameStartsWith(const QString &prefix, Qt::CaseSensitivity cs) const
    {
        return m_name.startsWith(prefix, cs);
    }

    bool hasDetails() const { return m_details.has_value(); }
    // Details before they are read: not expandable, no dates, size -1, empty texts.
    const Details &details() const;
    void setDetails(Details details) { m_details = std::move(details); }
    bool isExpandable() const { return details().isExpandable; }

    // The row holding this one; null at the top level.
    PathListItem *parentItem() const { return m_parent; }
    // The row's position under its parent (at the top level, kept by the data source).
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    Listing listing() const { return m_listing; }
    void setListing(Listing listing) { m_listing = listing; }
    // A row put in place of a folder whose entries were shown lists its own when known.
    bool listWhenKnown() const { return m_listWhenKnown; }
    void setListWhenKnown(bool list) { m_listWhenKnown = list; }
    std::vector<std::shared_ptr<PathListItem>> &children() { return m_children; }
    const std::vector<std::shared_ptr<PathListItem>> &children() const { return m_children; }

    PathListItem(const PathListItem &) = delete;
    PathListItem &operator=(const PathListItem &) = delete;

private:
    PathListItem(Path source, PathListItem *parent, int row);

    Path m_source;
    QString m_name;
    std::optional<Details> m_details;
    PathListItem *m_parent;
    int m_row;
    Listing m_listing = Listing::notListed;
    bool m_listWhenKnown = false;
    std::vector<std::shared_ptr<PathListItem>> m_children;
};

} // namespace tarnwell::listwindow
