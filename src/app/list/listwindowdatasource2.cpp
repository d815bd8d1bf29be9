#include "app/list/listwindowdatasource2.h"

#include <algorithm>
#include <chrono>

#include <QApplication>
#include <QPointer>
#include <QStyle>

#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "core/platform/analytics.h"
#include "core/text/dates.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "core/util/background.h"
#include "core/util/log.h"

namespace tarnwell::listwindow {
namespace {

// Rows whose details one background task reads; the view gets one notification per row.
constexpr size_t kDetailsBatch = 200;

// Up to this many runs of neighbouring rows are removed with a notification each.
constexpr int kRunsRemovedOneByOne = 32;

template <class T> int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

QString ListWindowDataSource2::columnIdentifier(int column)
{
    static const char *const identifiers[kColumnCount]
        = { "icon", "name", "created_timestamp", "modified_timestamp", "size", "item_location" };
    return column >= 0 && column < kColumnCount ? QString::fromLatin1(identifiers[column])
                                                : QString();
}

ListWindowDataSource2::ListWindowDataSource2(Runner runner, QObject *parent)
    : QAbstractItemModel(parent)
    , m_runner(std::move(runner))
{
    if (!m_runner)
        m_runner = [](std::function<void()> task) { runInBackground(std::move(task)); };
}

ListWindowDataSource2::~ListWindowDataSource2() = default;

PathListItem *ListWindowDataSource2::itemAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const auto *parent = static_cast<const PathListItem *>(index.internalPointer());
    const auto &rows = parent ? parent->children() : m_items;
    if (index.row() < 0 || size_t(index.row()) >= rows.size())
        return nullptr;
    return rows[size_t(index.row())].get();
}

QModelIndex ListWindowDataSource2::indexOf(const PathListItem *item, int column) const
{
    if (!item)
        return {};
    PathListItem *parent = item->parentItem();
    if (parent && !indexOf(parent).isValid())
        return {};
    const auto &rows = parent ? parent->children() : m_items;
    const int row = item->row();
    if (row < 0 || size_t(row) >= rows.size() || rows[size_t(row)].get() != item)
        return {};
    return createIndex(row, column, parent);
}

int ListWindowDataSource2::append(const QList<Path> &paths)
{
    std::vector<std::shared_ptr<PathListItem>> rows;
    rows.reserve(size_t(paths.size()));
    for (const Path &path : paths) {
        if (auto row = PathListItem::make(path)) {
            rows.push_back(std::move(row));
        } else {
            TW_LOG_ERROR("an item that should have been made was missing. path={}", path);
            analytics::trackEvent(QStringLiteral("nil PathListItem"));
        }
    }
    if (rows.empty())
        return 0;
    const int first = int(m_items.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_items.insert(m_items.end(), rows.begin(), rows.end());
    renumber(size_t(first));
    endInsertRows();
    loadDetails(rows);
    return int(rows.size());
}

void ListWindowDataSource2::remove(const QSet<Path> &paths, bool entriesToo)
{
    if (!paths.isEmpty())
        removeRowsOf(nullptr, paths, entriesToo);
}

void ListWindowDataSource2::removeRowsOf(
    PathListItem *folder, const QSet<Path> &paths, bool entriesToo)
{
    auto &rows = folder ? folder->children() : m_items;
    std::vector<bool> goes(rows.size());
    int runs = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        goes[i] = paths.contains(rows[i]->source());
        runs += goes[i] && (i == 0 || !goes[i - 1]);
    }
    if (runs > kRunsRemovedOneByOne)
        removeScattered(folder, goes);
    else if (runs > 0)
        removeRuns(folder, goes);
    if (!entriesToo)
        return;
    for (const auto &row : rows) {
        if (!row->children().empty())
            removeRowsOf(row.get(), paths, true);
    }
}

void ListWindowDataSource2::removeRuns(PathListItem *folder, const std::vector<bool> &goes)
{
    auto &rows = folder ? folder->children() : m_items;
    const QModelIndex parent = folder ? indexOf(folder) : QModelIndex();
    // While the runs go, only rows with entries need their number right (an entry's parent()
    // reads it); the others are numbered once at the end.
    std::vector<PathListItem *> folders;
    for (const auto &row : rows) {
        if (!row->children().empty())
            folders.push_back(row.get());
    }
    // From the back, one notification per run of neighbouring rows.
    int last = int(rows.size()) - 1;
    int lowest = int(rows.size());
    while (last >= 0) {
        if (!goes[size_t(last)]) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && goes[size_t(first - 1)])
            --first;
        // The folders are in row order: those behind the run move up, those in it go.
        size_t behind = folders.size();
        while (behind > 0 && folders[behind - 1]->row() > last)
            --behind;
        size_t inRun = behind;
        while (inRun > 0 && folders[inRun - 1]->row() >= first)
            --inRun;
        folders.erase(
            folders.begin() + std::ptrdiff_t(inRun), folders.begin() + std::ptrdiff_t(behind));
        beginRemoveRows(parent, first, last);
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        for (size_t i = inRun; i < folders.size(); ++i)
            folders[i]->setRow(folders[i]->row() - (last - first + 1));
        endRemoveRows();
        lowest = first;
        last = first - 1;
    }
    for (size_t i = size_t(lowest); i < rows.size(); ++i)
        rows[i]->setRow(int(i));
}

void ListWindowDataSource2::removeScattered(PathListItem *folder, const std::vector<bool> &goes)
{
    // Each removal notification costs the model a walk over all its persistent indexes, which
    // a large selection leaves many of; many runs go as one change of layout instead, with
    // the indexes of rows that went made invalid.
    auto &rows = folder ? folder->children() : m_items;
    Q_EMIT layoutAboutToBeChanged();
    std::vector<int> movedTo(rows.size(), -1);
    Rows kept;
    kept.reserve(rows.size());
    Rows gone;
    QSet<const PathListItem *> goneItems;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (goes[i]) {
            goneItems.insert(rows[i].get());
            gone.push_back(std::move(rows[i]));
        } else {
            movedTo[i] = int(kept.size());
            kept.push_back(std::move(rows[i]));
        }
    }
    rows = std::move(kept);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setRow(int(i));

    QModelIndexList from;
    QModelIndexList to;
    for (const QModelIndex &index : persistentIndexList()) {
        auto *owner = static_cast<PathListItem *>(index.internalPointer());
        if (owner == folder) {
            const int row
                = size_t(index.row()) < movedTo.size() ? movedTo[size_t(index.row())] : -1;
            from.append(index);
            to.append(row < 0 ? QModelIndex() : createIndex(row, index.column(), folder));
            continue;
        }
        // An index under a row of this level goes with that row.
        for (const PathListItem *above = owner; above; above = above->parentItem()) {
            if (above->parentItem() == folder) {
                if (goneItems.contains(above)) {
                    from.append(index);
                    to.append(QModelIndex());
                }
                break;
            }
        }
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
    // Views may still hold plain indexes into the rows that went until they lay out again.
    m_released.insert(m_released.end(), std::make_move_iterator(gone.begin()),
        std::make_move_iterator(gone.end()));
    QMetaObject::invokeMethod(
        this, [this] { m_released.clear(); }, Qt::QueuedConnection);
}

void ListWindowDataSource2::replace(const PathMap &changes)
{
    if (!changes.isEmpty())
        replaceRows(nullptr, changes);
}

void ListWindowDataSource2::replaceRows(PathListItem *folder, const PathMap &changes)
{
    auto &rows = folder ? folder->children() : m_items;
    QSet<Path> movedOut;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto found = changes.constFind(rows[i]->source());
        if (found == changes.constEnd()) {
            replaceRows(rows[i].get(), changes);
            continue;
        }
        // An entry shown under its folder stays while it stays in that folder (a rename); one
        // moved elsewhere is no entry of it any more.
        if (folder && found->parent() != folder->source()) {
            movedOut.insert(rows[i]->source());
            continue;
        }
        const QModelIndex row = createIndex(int(i), 0, folder);
        auto &children = rows[i]->children();
        const bool wasListed = rows[i]->listing() == PathListItem::Listing::listed;
        if (!children.empty()) {
            beginRemoveRows(row, 0, int(children.size()) - 1);
            children.clear();
            endRemoveRows();
        }
        auto replacement = PathListItem::make(*found, folder, int(i));
        if (!replacement)
            continue;
        // A folder whose entries were shown lists the new folder's once it is known.
        replacement->setListWhenKnown(wasListed);
        rows[i] = replacement;
        Q_EMIT dataChanged(row, createIndex(int(i), kColumnCount - 1, folder));
        loadDetails({ replacement });
    }
    if (!movedOut.isEmpty())
        removeRowsOf(folder, movedOut, false);
}

void ListWindowDataSource2::renumber(size_t from)
{
    for (size_t i = from; i < m_items.size(); ++i)
        m_items[i]->setRow(int(i));
}

void ListWindowDataSource2::loadDetails(const std::vector<std::shared_ptr<PathListItem>> &rows)
{
    for (size_t start = 0; start < rows.size(); start += kDetailsBatch) {
        std::vector<std::pair<std::weak_ptr<PathListItem>, Path>> batch;
        for (size_t i = start; i < std::min(rows.size(), start + kDetailsBatch); ++i)
            batch.emplace_back(rows[i], rows[i]->source());
        ++m_pending;
        m_runner([self = QPointer(this), batch = std::move(batch)] {
            std::vector<PathListItem::Details> details;
            details.reserve(batch.size());
            for (const auto &[row, path] : batch) {
                const auto started = std::chrono::steady_clock::now();
                details.push_back(PathListItem::readDetails(path));
                const std::chrono::duration<double, std::milli> took
                    = std::chrono::steady_clock::now() - started;
                TW_LOG_DEBUG("Converting path to list item completed. path=[{}] time=[{}ms]", path,
                    took.count());
            }
            runOnMainThread([self, batch, details = std::move(details)]() mutable {
                if (!self)
                    return;
                for (size_t i = 0; i < batch.size(); ++i)
                    self->applyDetails(batch[i].first, std::move(details[i]));
                self->finishWork();
            });
        });
    }
}

void ListWindowDataSource2::applyDetails(
    const std::weak_ptr<PathListItem> &row, PathListItem::Details details)
{
    const auto item = row.lock();
    const QModelIndex index = indexOf(item.get());
    if (!index.isValid())
        return;
    item->setDetails(std::move(details));
    Q_EMIT dataChanged(index, index.siblingAtColumn(kColumnCount - 1));
    if (item->listWhenKnown() && item->isExpandable())
        fetchMore(index);
}

void ListWindowDataSource2::finishWork()
{
    --m_pending;
    Q_EMIT workFinished();
}

QModelIndex ListWindowDataSource2::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= kColumnCount)
        return {};
    if (!parent.isValid())
        return size_t(row) < m_items.size() ? createIndex(row, column, nullptr) : QModelIndex();
    PathListItem *folder = itemAt(parent);
    if (!folder || parent.column() != 0 || size_t(row) >= folder->children().size())
        return {};
    return createIndex(row, column, folder);
}

QModelIndex ListWindowDataSource2::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    auto *folder = static_cast<PathListItem *>(child.internalPointer());
    return folder ? indexOf(folder) : QModelIndex();
}

int ListWindowDataSource2::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_items.size());
    if (parent.column() != 0)
        return 0;
    const PathListItem *folder = itemAt(parent);
    return folder ? int(folder->children().size()) : 0;
}

int ListWindowDataSource2::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() && parent.column() != 0 ? 0 : kColumnCount;
}

bool ListWindowDataSource2::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_items.empty();
    if (parent.column() != 0)
        return false;
    const PathListItem *folder = itemAt(parent);
    return folder && folder->isExpandable();
}

bool ListWindowDataSource2::canFetchMore(const QModelIndex &parent) const
{
    const PathListItem *folder = itemAt(parent);
    return folder && parent.column() == 0 && folder->isExpandable()
        && folder->listing() == PathListItem::Listing::notListed;
}

void ListWindowDataSource2::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    PathListItem *folder = itemAt(parent);
    folder->setListing(PathListItem::Listing::listing);
    std::weak_ptr<PathListItem> weak = (folder->parentItem() ? folder->parentItem()->children()
                                                             : m_items)[size_t(folder->row())];
    ++m_pending;
    m_runner([self = QPointer(this), weak, path = folder->source()] {
        auto contents = FileSystems::defaultFileSystem()->contentsOf(path);
        runOnMainThread([self, weak, contents = std::move(contents)] {
            if (!self)
                return;
            self->applyListing(weak, contents);
            self->finishWork();
        });
    });
}

void ListWindowDataSource2::applyListing(
    const std::weak_ptr<PathListItem> &row, const std::optional<std::vector<Path>> &contents)
{
    const auto folder = row.lock();
    const QModelIndex index = indexOf(folder.get());
    if (!index.isValid())
        return;
    if (!contents) {
        TW_LOG_WARNING("Failed to load contents of directory. item={}", folder->source());
        folder->setListing(PathListItem::Listing::failed);
        return;
    }
    folder->setListing(PathListItem::Listing::listed);
    if (contents->empty())
        return;
    std::vector<std::shared_ptr<PathListItem>> children;
    children.reserve(contents->size());
    for (const Path &entry : *contents) {
        if (auto child = PathListItem::make(entry, folder.get(), int(children.size())))
            children.push_back(std::move(child));
    }
    if (children.empty())
        return;
    beginInsertRows(index, 0, int(children.size()) - 1);
    folder->children() = children;
    endInsertRows();
    loadDetails(children);
}

QIcon ListWindowDataSource2::icon(const PathListItem &item) const
{
    const auto &details = item.details();
    const QString key = details.iconName + (details.isExpandable ? u'/' : u'.');
    auto found = m_icons.constFind(key);
    if (found != m_icons.constEnd())
        return *found;
    QIcon icon = details.iconName.isEmpty() ? QIcon() : QIcon::fromTheme(details.iconName);
    if (icon.isNull() && QApplication::style())
        icon = QApplication::style()->standardIcon(
            details.isExpandable ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    m_icons.insert(key, icon);
    return icon;
}

QVariant ListWindowDataSource2::data(const QModelIndex &index, int role) const
{
    const PathListItem *item = itemAt(index);
    if (!item)
        return {};
    const auto &details = item->details();
    const int column = index.column();
    if (role == Qt::DecorationRole && column == iconColumn)
        return item->hasDetails() ? QVariant(icon(*item)) : QVariant();
    if (role == Qt::TextAlignmentRole && column == sizeColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::EditRole && column == nameColumn)
        return item->name();
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case nameColumn:
        return plaintext::visible(item->name());
    case createdColumn:
        return details.creationDate ? QVariant(dates::string(*details.creationDate)) : QVariant();
    case modifiedColumn:
        return details.lastModifiedDate ? QVariant(dates::string(*details.lastModifiedDate))
                                        : QVariant();
    case sizeColumn:
        if (!item->hasDetails())
            return {};
        return details.byteCount == -1 ? QVariant(QStringLiteral("\u2014"))
                                       : QVariant(qlonglong(details.byteCount));
    case locationColumn:
        return details.fullPath;
    }
    return {};
}

QVariant ListWindowDataSource2::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case nameColumn:
        return localized(QT_TRANSLATE_NOOP("Localizable", "Name"));
    case createdColumn:
        return localized(QT_TRANSLATE_NOOP("Localizable", "Date Created"));
    case modifiedColumn:
        return localized(QT_TRANSLATE_NOOP("Localizable", "Date Modified"));
    case sizeColumn:
        return localized(QT_TRANSLATE_NOOP("Localizable", "Size"));
    case locationColumn:
        return localized(QT_TRANSLATE_NOOP("Localizable", "Location"));
    }
    return section == iconColumn ? QVariant(QString()) : QVariant();
}

Qt::ItemFlags ListWindowDataSource2::flags(const QModelIndex &index) const
{
    if (!itemAt(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == nameColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ListWindowDataSource2::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const PathListItem *item = itemAt(index);
    if (item && role == Qt::EditRole && index.column() == nameColumn)
        Q_EMIT renameRequested(item->source(), value.toString());
    // The row changes only when the rename is reported back.
    return false;
}

void ListWindowDataSource2::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kColumnCount || m_items.size() < 2)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Sorts a key per row, read once each, rather than the rows. Names are compared as they
    // are; an icon or location is ranked among the distinct ones first, since rows of one
    // folder share a location and most share an icon, so few texts are compared.
    const bool isRanked = column == iconColumn || column == locationColumn;
    const auto textOf = [column](const PathListItem &row) -> const QString & {
        return column == iconColumn ? row.details().iconName : row.details().fullPath;
    };
    QHash<QString, int64_t> rankOf;
    if (isRanked) {
        for (const auto &row : m_items)
            rankOf.insert(textOf(*row), 0);
        std::vector<const QString *> texts;
        texts.reserve(size_t(rankOf.size()));
        for (auto it = rankOf.cbegin(); it != rankOf.cend(); ++it)
            texts.push_back(&it.key());
        const bool byLocale = column != iconColumn;
        const auto compare = [byLocale](const QString &a, const QString &b) {
            return byLocale ? QString::localeAwareCompare(a, b) : compareValues(a, b);
        };
        std::sort(texts.begin(), texts.end(),
            [&](const QString *a, const QString *b) { return compare(*a, *b) < 0; });
        // Texts that compare equal share a rank.
        int64_t rank = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0 && compare(*texts[i - 1], *texts[i]) != 0)
                ++rank;
            rankOf[*texts[i]] = rank;
        }
    }
    struct Entry {
        int64_t key;
        const QString *name; // only when sorting by name
        size_t from;
        // The nanoseconds of a date; -1 for no date, before every date.
        int32_t fraction = 0;
    };
    std::vector<Entry> entries;
    entries.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        const PathListItem &row = *m_items[i];
        const auto &details = row.details();
        int64_t key = 0;
        int32_t fraction = 0;
        if (column == nameColumn) {
            entries.push_back({ 0, &row.name(), i });
            continue;
        }
        if (isRanked) {
            key = rankOf.value(textOf(row));
        } else if (column == sizeColumn) {
            key = details.byteCount;
        } else {
            const auto &date
                = column == createdColumn ? details.creationDate : details.lastModifiedDate;
            key = date ? date->seconds() : INT64_MIN;
            fraction = date ? date->nanoseconds() : -1;
        }
        entries.push_back({ key, nullptr, i, fraction });
    }
    // Rows that compare equal keep their order in either direction.
    std::stable_sort(entries.begin(), entries.end(), [order](const Entry &a, const Entry &b) {
        const int result = a.name
            ? QString::localeAwareCompare(*a.name, *b.name)
            : compareValues(std::pair(a.key, a.fraction), std::pair(b.key, b.fraction));
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    });
    std::vector<int> movedTo(m_items.size());
    Rows sorted;
    sorted.reserve(m_items.size());
    for (const Entry &entry : entries) {
        movedTo[entry.from] = int(sorted.size());
        sorted.push_back(std::move(m_items[entry.from]));
    }
    m_items = std::move(sorted);
    renumber();
    QModelIndexList from;
    QModelIndexList to;
    for (const QModelIndex &index : persistentIndexList()) {
        if (index.internalPointer() != nullptr || size_t(index.row()) >= movedTo.size())
            continue;
        from.append(index);
        to.append(createIndex(movedTo[size_t(index.row())], index.column(), nullptr));
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace tarnwell::listwindow
