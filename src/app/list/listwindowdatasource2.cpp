#include "app/list/listwindowdatasource2.h"

#include <algorithm>
#include <chrono>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QStyle>
#include <QCoreApplication>
#include <QThread>

#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "core/platform/analytics.h"
#include "core/text/collationkeys.h"
#include "core/text/dates.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "core/util/background.h"
#include "core/util/log.h"

namespace tarnwell::listwindow {
namespace {

// Rows whose details one background task reads; the view gets a notification per run of
// neighbouring rows.
constexpr size_t kDetailsBatch = 512;

// Paths beyond this many become rows off the GUI thread, and go in in slices of this many.
constexpr qsizetype kSlice = 50000;

// Lists longer than this sort off the GUI thread.
constexpr size_t kSortedAtOnce = 20000;

// Batches of details read at the same time: as many as there are threads to read them,
// so the pool's queue never fills with one list's work.
int detailsReaders() { return std::max(1, QThread::idealThreadCount()); }

// Up to this many runs of neighbouring rows are removed with a notification each.
constexpr int kRunsRemovedOneByOne = 32;

} // namespace

// The rows of the column table are in column order.
static_assert([] {
    for (size_t i = 0; i < ListWindowDataSource2::kColumns.size(); ++i) {
        if (ListWindowDataSource2::kColumns[i].column != int(i))
            return false;
    }
    return true;
}());

QString ListWindowDataSource2::columnIdentifier(int column)
{
    return column >= 0 && column < kColumnCount
        ? QString::fromLatin1(kColumns[size_t(column)].identifier)
        : QString();
}

ListWindowDataSource2::ListWindowDataSource2(Runner runner, QObject *parent)
    : QAbstractItemModel(parent)
    , m_runner(std::move(runner))
    , m_texts(std::make_shared<RowTexts>())
    , m_results(std::make_shared<DetailsResults>())
{
    // New rows and read details are taken in every few milliseconds, between rounds that see
    // to input.
    m_drain.setInterval(4);
    connect(&m_drain, &QTimer::timeout, this, &ListWindowDataSource2::takeInWork);
    if (!m_runner)
        m_runner = [](std::function<void()> task) { runInBackground(std::move(task)); };
}

ListWindowDataSource2::~ListWindowDataSource2() = default;

PathListItem *ListWindowDataSource2::itemAt(const QModelIndex &index) const
{
    const RowRef *row = rowAt(index);
    return row ? row->get() : nullptr;
}

void ListWindowDataSource2::refreshRef(const PathListItem *item)
{
    PathListItem *parent = item->parentItem();
    Rows &rows = parent ? parent->mutableChildren() : m_items;
    const auto row = size_t(item->row());
    if (row < rows.size() && rows[row].get() == item)
        rows[row].refresh();
}

std::vector<PathListItem *> ListWindowDataSource2::foldersWithEntries() const
{
    std::vector<PathListItem *> folders;
    // Those gone or emptied since they were listed are forgotten.
    std::erase_if(m_listedFolders, [&](const std::weak_ptr<PathListItem> &weak) {
        const auto folder = weak.lock();
        if (!folder || !folder->hasChildren() || !indexOf(folder.get()).isValid())
            return true;
        folders.push_back(folder.get());
        return false;
    });
    return folders;
}

// The reverse of itemAt. An invalid result also means "no longer in this model", which the
// handlers of late results rely on.
QModelIndex ListWindowDataSource2::indexOf(const PathListItem *item, int column) const
{
    if (!item)
        return {};
    PathListItem *parent = item->parentItem();
    // An entry counts as present only if its folder does, so the check climbs to the top level.
    if (parent && !indexOf(parent).isValid())
        return {};
    const auto &rows = parent ? parent->children() : m_items;
    const int row = item->row();
    // The stored number is checked against what really stands in that slot. This catches an item
    // that was removed or replaced while somebody still holds a pointer to it.
    if (row < 0 || size_t(row) >= rows.size() || rows[size_t(row)].get() != item)
        return {};
    return createIndex(row, column, parent);
}

int ListWindowDataSource2::append(const QList<Path> &paths)
{
    qsizetype made = 0;
    for (const Path &path : paths) {
        if (path.native().isEmpty()) {
            TW_LOG_ERROR("an item that should have been made was missing. path={}", path);
            analytics::trackEvent(QStringLiteral("nil PathListItem"));
        } else {
            ++made;
        }
    }
    if (made == 0)
        return 0;
    inTurn([this, paths] {
        if (paths.size() <= kSlice) {
            Rows rows;
            rows.reserve(size_t(paths.size()));
            for (const Path &path : paths) {
                if (auto row = PathListItem::make(path))
                    rows.push_back(std::move(row));
            }
            insertRows(std::move(rows));
            return;
        }
        // Made off the GUI thread and taken in a slice per round of the GUI thread, with
        // its input seen to between them; later changes wait. Room for them all is made now:
        // growing a list of millions as slices come would copy it in the round that also
        // lays the rows out.
        if (const size_t needed = m_items.size() + size_t(paths.size());
            needed > m_items.capacity())
            m_items.reserve(std::max(needed, m_items.capacity() * 2));
        m_busy = true;
        ++m_pending;
        m_slicing = true;
        m_drain.start();
        m_runner([self = QPointer(this), results = m_results, paths] {
            const bool onGui = QThread::currentThread() == QCoreApplication::instance()->thread();
            for (qsizetype start = 0; start < paths.size(); start += kSlice) {
                DetailsResults::Slice slice;
                slice.rows.reserve(size_t(std::min(kSlice, paths.size() - start)));
                for (qsizetype i = start; i < std::min(paths.size(), start + kSlice); ++i) {
                    if (auto row = PathListItem::make(paths[i]))
                        slice.rows.push_back(std::move(row));
                }
                slice.last = start + kSlice >= paths.size();
                const std::lock_guard lock(results->lock);
                results->slices.push_back(std::move(slice));
            }
            // A runner on the GUI thread (tests) makes them at once: they go in at once too.
            while (onGui && self && self->m_slicing)
                self->takeInWork();
        });
    });
    return int(made);
}

void ListWindowDataSource2::inTurn(std::function<void()> change)
{
    if (m_busy || !m_waiting.empty()) {
        m_waiting.push_back(std::move(change));
        return;
    }
    change();
}

void ListWindowDataSource2::nextInTurn()
{
    while (!m_busy && !m_waiting.empty()) {
        auto change = std::move(m_waiting.front());
        m_waiting.pop_front();
        change();
    }
}

void ListWindowDataSource2::insertRows(Rows rows)
{
    if (rows.empty())
        return;
    const int first = int(m_items.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_items.insert(
        m_items.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    renumber(size_t(first));
    endInsertRows();
    loadDetails(std::span(m_items).subspan(size_t(first)));
}

std::shared_ptr<const RowSpans> ListWindowDataSource2::pinRows(
    std::vector<std::pair<int, int>> spans)
{
    auto pinned = std::make_shared<RowSpans>(RowSpans { m_generation, std::move(spans), {} });
    std::erase_if(m_pinned, [](const std::weak_ptr<RowSpans> &weak) { return weak.expired(); });
    m_pinned.push_back(pinned);
    return pinned;
}

QList<Path> ListWindowDataSource2::pathsOf(const std::vector<std::pair<int, int>> &spans) const
{
    QList<Path> paths;
    for (const auto &[first, last] : spans) {
        for (int row = first; row <= last && size_t(row) < m_items.size(); ++row)
            paths.append(m_items[size_t(row)]->source());
    }
    return paths;
}

void ListWindowDataSource2::nextGeneration()
{
    std::erase_if(m_pinned, [this](const std::weak_ptr<RowSpans> &weak) {
        const auto pinned = weak.lock();
        if (pinned && !pinned->paths && pinned->generation == m_generation)
            pinned->paths = pathsOf(pinned->spans);
        return !pinned;
    });
    ++m_generation;
}

void ListWindowDataSource2::remove(
    const QList<Path> &paths, bool entriesToo, std::shared_ptr<const RowSpans> rows)
{
    if (paths.isEmpty() && (!rows || rows->spans.empty()))
        return;
    inTurn([this, paths, entriesToo, rows] {
        QList<Path> byPath = paths;
        if (rows) {
            const bool standing = !rows->paths && rows->generation == m_generation;
            // Acted on now: its own removal need not put its paths down.
            std::erase_if(m_pinned,
                [&rows](const std::weak_ptr<RowSpans> &weak) { return weak.lock() == rows; });
            if (standing && !entriesToo)
                removeSpans(rows->spans);
            else if (standing)
                byPath += pathsOf(rows->spans);
            else if (rows->paths)
                byPath += *rows->paths;
        }
        if (byPath.isEmpty())
            return;
        QSet<uint32_t> hashes;
        hashes.reserve(byPath.size());
        for (const Path &path : std::as_const(byPath))
            hashes.insert(uint32_t(qHash(path)));
        removeRowsOf(nullptr, QSet<Path>(byPath.begin(), byPath.end()), hashes, entriesToo);
    });
}

void ListWindowDataSource2::removeSpans(const std::vector<std::pair<int, int>> &spans)
{
    // The rows named go, and so do rows elsewhere holding one of their paths; to find those
    // the smaller side is hashed: the paths going, or the rows left.
    std::vector<bool> goes(m_items.size());
    size_t chosen = 0;
    for (const auto &[first, last] : spans) {
        for (int row = first; row <= last && size_t(row) < goes.size(); ++row) {
            chosen += !goes[size_t(row)];
            goes[size_t(row)] = true;
        }
    }
    const size_t left = m_items.size() - chosen;
    if (left > 0 && chosen > 0) {
        if (chosen <= left) {
            QSet<Path> going;
            QSet<uint32_t> hashes;
            going.reserve(qsizetype(chosen));
            hashes.reserve(qsizetype(chosen));
            for (size_t i = 0; i < goes.size(); ++i) {
                if (goes[i]) {
                    going.insert(m_items[i]->source());
                    hashes.insert(m_items[i].pathHash());
                }
            }
            for (size_t i = 0; i < goes.size(); ++i) {
                goes[i] = goes[i]
                    || (hashes.contains(m_items[i].pathHash())
                        && going.contains(m_items[i]->source()));
            }
        } else {
            QHash<Path, std::vector<size_t>> kept;
            kept.reserve(qsizetype(left));
            for (size_t i = 0; i < goes.size(); ++i) {
                if (!goes[i])
                    kept[m_items[i]->source()].push_back(i);
            }
            for (size_t i = 0; i < goes.size() && !kept.isEmpty(); ++i) {
                if (!goes[i])
                    continue;
                const auto found = kept.constFind(m_items[i]->source());
                if (found == kept.constEnd())
                    continue;
                for (size_t twin : *found)
                    goes[twin] = true;
                kept.erase(found);
            }
        }
    }
    removeMarked(nullptr, goes);
}

void ListWindowDataSource2::removeRowsOf(
    PathListItem *folder, const QSet<Path> &paths, const QSet<uint32_t> &hashes, bool entriesToo)
{
    const auto &rows = folder ? std::as_const(*folder).children() : m_items;
    std::vector<bool> goes(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        goes[i] = hashes.contains(rows[i].pathHash()) && paths.contains(rows[i]->source());
    removeMarked(folder, goes);
    if (folder)
        refreshRef(folder);
    if (!entriesToo)
        return;
    for (const auto &row : rows) {
        if (row.hasEntries())
            removeRowsOf(row.get(), paths, hashes, true);
    }
}

void ListWindowDataSource2::removeMarked(PathListItem *folder, const std::vector<bool> &goes)
{
    int runs = 0;
    for (size_t i = 0; i < goes.size(); ++i)
        runs += goes[i] && (i == 0 || !goes[i - 1]);
    if (runs == 0)
        return;
    // Entries going leave the top-level rows where they are.
    if (!folder)
        nextGeneration();
    if (runs > kRunsRemovedOneByOne)
        removeScattered(folder, goes);
    else
        removeRuns(folder, goes);
}

void ListWindowDataSource2::removeRuns(PathListItem *folder, const std::vector<bool> &goes)
{
    auto &rows = folder ? folder->mutableChildren() : m_items;
    const QModelIndex parent = folder ? indexOf(folder) : QModelIndex();
    // While the runs go, only rows with entries need their number right (an entry's parent()
    // reads it); the others are numbered once at the end.
    std::vector<PathListItem *> folders;
    for (const auto &row : rows) {
        if (row.hasEntries())
            folders.push_back(row.get());
    }
    Rows gone;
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
        gone.insert(gone.end(), std::make_move_iterator(rows.begin() + first),
            std::make_move_iterator(rows.begin() + last + 1));
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        for (size_t i = inRun; i < folders.size(); ++i)
            folders[i]->setRow(folders[i]->row() - (last - first + 1));
        endRemoveRows();
        lowest = first;
        last = first - 1;
    }
    for (size_t i = size_t(lowest); i < rows.size(); ++i)
        rows[i]->setRow(int(i));
    release(std::move(gone));
}

void ListWindowDataSource2::removeScattered(PathListItem *folder, const std::vector<bool> &goes)
{
    // Each removal notification costs the model a walk over all its persistent indexes, which
    // a large selection leaves many of; many runs go as one change of layout instead, with
    // the indexes of rows that went made invalid.
    auto &rows = folder ? folder->mutableChildren() : m_items;
    Q_EMIT layoutAboutToBeChanged();
    std::vector<int> movedTo(rows.size(), -1);
    Rows kept;
    kept.reserve(rows.size());
    Rows gone;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (goes[i]) {
            // A row that went is numbered -1, so the indexes under it can tell.
            rows[i]->setRow(-1);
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
                if (above->row() < 0) {
                    from.append(index);
                    to.append(QModelIndex());
                }
                break;
            }
        }
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
    release(std::move(gone));
}

void ListWindowDataSource2::release(Rows rows)
{
    if (rows.empty())
        return;
    // Entries of rows that went no longer lead back to them: a details batch may still hold
    // an entry while its folder is freed elsewhere.
    const auto detach = [](const auto &self, const Rows &level) -> void {
        for (const auto &row : level) {
            if (!row.hasEntries())
                continue;
            for (const auto &child : row->children())
                child->setParentItem(nullptr);
            self(self, row->children());
        }
    };
    // Nothing to cut loose in a list whose folders were never opened.
    if (!m_listedFolders.empty())
        detach(detach, rows);
    // Views may still hold plain indexes into the rows that went until they lay out again;
    // then they are freed off the GUI thread, which a million rows would otherwise hold up.
    const bool first = m_released.empty();
    m_released.insert(m_released.end(), std::make_move_iterator(rows.begin()),
        std::make_move_iterator(rows.end()));
    if (!first)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            auto gone = std::make_shared<Rows>(std::move(m_released));
            m_released.clear();
            m_runner([gone]() mutable { gone.reset(); });
        },
        Qt::QueuedConnection);
}

void ListWindowDataSource2::replace(const PathMap &changes)
{
    if (!changes.isEmpty())
        inTurn([this, changes] { replaceRows(nullptr, changes); });
}

void ListWindowDataSource2::replaceRows(PathListItem *folder, const PathMap &changes)
{
    auto &rows = folder ? folder->mutableChildren() : m_items;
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
        const bool wasListed = rows[i]->listing() == PathListItem::Listing::listed;
        if (rows[i].hasEntries()) {
            auto &children = rows[i]->mutableChildren();
            beginRemoveRows(row, 0, int(children.size()) - 1);
            release(std::move(children));
            children.clear();
            rows[i].refresh();
            endRemoveRows();
        }
        auto replacement = PathListItem::make(*found, folder, int(i));
        if (!replacement)
            continue;
        // A folder whose entries were shown lists the new folder's once it is known.
        replacement->setListWhenKnown(wasListed);
        release(Rows { std::move(rows[i]) });
        rows[i] = replacement;
        Q_EMIT dataChanged(row, createIndex(int(i), kColumnCount - 1, folder));
        loadDetails(std::span(rows).subspan(i, 1));
    }
    if (!movedOut.isEmpty()) {
        QSet<uint32_t> hashes;
        for (const Path &path : std::as_const(movedOut))
            hashes.insert(uint32_t(qHash(path)));
        removeRowsOf(folder, movedOut, hashes, false);
    }
}

// Needed after top-level rows are inserted or reordered, as indexOf rejects an item whose number
// does not match its position.
void ListWindowDataSource2::renumber(size_t from)
{
    for (size_t i = from; i < m_items.size(); ++i)
        m_items[i]->setRow(int(i));
}

void ListWindowDataSource2::loadDetails(std::span<const RowRef> rows)
{
    for (const auto &row : rows)
        m_detailsQueue.emplace_back(row.item());
    readMoreDetails();
}

void ListWindowDataSource2::readMoreDetails()
{
    while (!m_detailsQueue.empty() && m_detailsReading < detailsReaders()) {
        std::vector<std::weak_ptr<PathListItem>> rows;
        std::vector<Path> paths;
        while (!m_detailsQueue.empty() && rows.size() < kDetailsBatch) {
            // Rows that went before their turn are not read.
            if (const auto row = m_detailsQueue.front().lock()) {
                rows.push_back(row);
                paths.push_back(row->source());
            }
            m_detailsQueue.pop_front();
        }
        if (rows.empty())
            return;
        ++m_detailsReading;
        ++m_pending;
        m_runner([self = QPointer(this), results = m_results, texts = m_texts,
                     rows = std::move(rows), paths = std::move(paths)]() mutable {
            DetailsReader reader(texts);
            std::vector<PathListItem::Details> details;
            details.reserve(paths.size());
            for (const Path &path : paths) {
                const auto started = std::chrono::steady_clock::now();
                details.push_back(reader.read(path));
                const std::chrono::duration<double, std::milli> took
                    = std::chrono::steady_clock::now() - started;
                TW_LOG_DEBUG("Converting path to list item completed. path=[{}] time=[{}ms]", path,
                    took.count());
            }
            const QThread *gui = QCoreApplication::instance()->thread();
            if (QThread::currentThread() != gui) {
                // Collected for the GUI thread's next round: a stream of posted results
                // would keep it from its input.
                const std::lock_guard lock(results->lock);
                results->done.push_back({ std::move(rows), std::move(details) });
                return;
            }
            if (self) {
                self->m_results->done.push_back({ std::move(rows), std::move(details) });
                self->takeInWork();
            }
        });
    }
    if (m_detailsReading > 0 && !m_drain.isActive())
        m_drain.start();
}

void ListWindowDataSource2::takeInWork()
{
    // One slice of new rows a round at most, and the details read since.
    std::optional<DetailsResults::Slice> slice;
    std::vector<DetailsResults::Batch> done;
    {
        const std::lock_guard lock(m_results->lock);
        done.swap(m_results->done);
        if (!m_results->slices.empty()) {
            slice = std::move(m_results->slices.front());
            m_results->slices.pop_front();
        }
    }
    // Details first: the view finds the rows they change in sight before the new slice has
    // it lay out every row again.
    for (auto &[rows, details] : done) {
        --m_detailsReading;
        applyDetails(rows, details);
        finishWork();
    }
    if (slice) {
        insertRows(std::move(slice->rows));
        if (slice->last) {
            m_slicing = false;
            finishWork();
            m_busy = false;
            nextInTurn();
        }
    }
    readMoreDetails();
    if (m_detailsReading == 0 && !m_slicing)
        m_drain.stop();
}

void ListWindowDataSource2::applyDetails(const std::vector<std::weak_ptr<PathListItem>> &rows,
    const std::vector<PathListItem::Details> &details)
{
    // One notification per run of neighbouring rows under one parent.
    const PathListItem *runParent = nullptr;
    int runFirst = -1;
    int runLast = -1;
    const auto flush = [&] {
        if (runFirst < 0)
            return;
        Q_EMIT dataChanged(
            createIndex(runFirst, 0, runParent), createIndex(runLast, kColumnCount - 1, runParent));
        runFirst = -1;
    };
    std::vector<std::shared_ptr<PathListItem>> listNow;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto item = rows[i].lock();
        if (!item || !indexOf(item.get()).isValid())
            continue;
        item->setDetails(details[i]);
        refreshRef(item.get());
        if (item->parentItem() != runParent || item->row() != runLast + 1 || runFirst < 0) {
            flush();
            runParent = item->parentItem();
            runFirst = item->row();
        }
        runLast = item->row();
        if (item->listWhenKnown() && item->isExpandable())
            listNow.push_back(item);
    }
    flush();
    for (const auto &folder : listNow)
        fetchMore(indexOf(folder.get()));
}

// Called once for each task, even when its rows are gone, so the count returns to zero. It is
// lowered before the signal, so a listener already sees the new value.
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
    // Only column 0 has rows beneath it, as rowCount and columnCount also report.
    if (!folder || parent.column() != 0 || size_t(row) >= folder->children().size())
        return {};
    return createIndex(row, column, folder);
}

QModelIndex ListWindowDataSource2::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    // The internal pointer of an entry is its folder, so the parent is that folder's own index, in
    // column 0.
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
    const RowRef *folder = rowAt(parent);
    return folder && parent.column() == 0 && folder->isExpandable();
}

bool ListWindowDataSource2::canFetchMore(const QModelIndex &parent) const
{
    const PathListItem *folder = itemAt(parent);
    // Listing starts from notListed alone. A folder being listed, already listed or failed is
    // refused, so entries are not inserted twice and a failed folder is not tried again until its
    // row is replaced.
    return folder && parent.column() == 0 && folder->isExpandable()
        && folder->listing() == PathListItem::Listing::notListed;
}

void ListWindowDataSource2::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    PathListItem *folder = itemAt(parent);
    folder->setListing(PathListItem::Listing::listing);
    std::weak_ptr<PathListItem> weak
        = (folder->parentItem() ? std::as_const(*folder->parentItem()).children()
                                : m_items)[size_t(folder->row())]
              .item();
    ++m_pending;
    // The entries' rows are made on the work pool too; the folder is only named there.
    m_runner([self = QPointer(this), weak, folder, path = folder->source()] {
        std::optional<Rows> children;
        if (const auto contents = FileSystems::defaultFileSystem()->contentsOf(path)) {
            children.emplace();
            children->reserve(contents->size());
            for (const Path &entry : *contents) {
                if (auto child = PathListItem::make(entry, folder, int(children->size())))
                    children->push_back(std::move(child));
            }
        }
        auto made = std::make_shared<std::optional<Rows>>(std::move(children));
        runOnMainThread([self, weak, made] {
            if (!self)
                return;
            self->applyListing(weak, std::move(*made));
            self->finishWork();
        });
    });
}

void ListWindowDataSource2::applyListing(
    const std::weak_ptr<PathListItem> &row, std::optional<Rows> children)
{
    const auto folder = row.lock();
    const QModelIndex index = indexOf(folder.get());
    if (!index.isValid()) {
        if (children)
            release(std::move(*children));
        return;
    }
    if (!children) {
        TW_LOG_WARNING("Failed to load contents of directory. item={}", folder->source());
        folder->setListing(PathListItem::Listing::failed);
        return;
    }
    folder->setListing(PathListItem::Listing::listed);
    if (children->empty())
        return;
    m_listedFolders.push_back(folder);
    beginInsertRows(index, 0, int(children->size()) - 1);
    folder->mutableChildren() = std::move(*children);
    refreshRef(folder.get());
    endInsertRows();
    loadDetails(folder->children());
}

QIcon ListWindowDataSource2::icon(const PathListItem &item) const
{
    const auto &details = item.details();
    const QString iconName = m_texts->iconName(details.kind);
    const QString key = iconName + (details.isExpandable ? u'/' : u'.');
    auto found = m_icons.constFind(key);
    if (found != m_icons.constEnd())
        return *found;
    QIcon icon = iconName.isEmpty() ? QIcon() : QIcon::fromTheme(iconName);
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
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment alignment = kColumns[size_t(column)].alignment;
        return alignment ? QVariant(alignment) : QVariant();
    }
    if (role == Qt::EditRole && column == nameColumn)
        return item->name();
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case nameColumn:
        return plaintext::visible(item->name());
    case createdColumn:
        if (const auto date = details.creationDate())
            return dates::string(*date);
        return {};
    case modifiedColumn:
        if (const auto date = details.lastModifiedDate())
            return dates::string(*date);
        return {};
    case sizeColumn:
        if (!item->hasDetails())
            return {};
        return details.byteCount == -1 ? QVariant(QStringLiteral("\u2014"))
                                       : QVariant(qlonglong(details.byteCount));
    case locationColumn:
        if (!item->hasDetails())
            return {};
        return m_texts->location(details.location);
    }
    return {};
}

QVariant ListWindowDataSource2::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= kColumnCount)
        return {};
    const char *title = kColumns[size_t(section)].title;
    return title ? localized(title) : QString();
}

Qt::ItemFlags ListWindowDataSource2::flags(const QModelIndex &index) const
{
    const RowRef *row = rowAt(index);
    if (!row)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell known to have no entries says so: laying out, the view then asks nothing more
    // of its row.
    if (index.column() != 0 || (row->hasDetails() && !row->isExpandable()))
        flags |= Qt::ItemNeverHasChildren;
    if (index.column() == nameColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Turns an edit of the name into a request that carries the row's path, which remains meaningful
// if rows move before the rename is done.
bool ListWindowDataSource2::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const PathListItem *item = itemAt(index);
    if (item && role == Qt::EditRole && index.column() == nameColumn)
        Q_EMIT renameRequested(item->source(), value.toString());
    // The row changes only when the rename is reported back.
    return false;
}

QModelIndexList ListWindowDataSource2::match(
    const QModelIndex &start, int role, const QVariant &value, int hits, Qt::MatchFlags flags) const
{
    const PathListItem *first = itemAt(start);
    if (!first || start.column() != nameColumn || role != Qt::DisplayRole
        || (flags & Qt::MatchTypeMask) != Qt::MatchStartsWith || (flags & Qt::MatchRecursive)
        || value.metaType() != QMetaType::fromType<QString>())
        return QAbstractItemModel::match(start, role, value, hits, flags);
    const QString prefix = value.toString();
    const Qt::CaseSensitivity cs
        = (flags & Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    PathListItem *folder = first->parentItem();
    const auto &rows = folder ? folder->children() : m_items;
    const size_t from = size_t(start.row());
    const size_t end = (flags & Qt::MatchWrap) ? from + rows.size() : rows.size();
    QModelIndexList found;
    for (size_t i = from; i < end && (hits < 0 || found.size() < hits); ++i) {
        const size_t row = i % rows.size();
        if (rows[row]->nameStartsWith(prefix, cs))
            found.append(createIndex(int(row), nameColumn, folder));
    }
    return found;
}

namespace {

// What the top level sorts by, taken from the rows on the GUI thread and sorted anywhere.
struct SortKeys {
    ListWindowDataSource2::SortKey key = ListWindowDataSource2::SortKey::name;
    Qt::SortOrder order = Qt::AscendingOrder;
    std::vector<int64_t> numbers; // size, or a text's number in `texts`
    std::vector<std::pair<int64_t, int32_t>> dates; // seconds and nanoseconds; none first
    std::vector<QByteArray> paths; // by name: the rows' paths, their names taken from them
    QHash<uint32_t, QString> texts; // by icon or location: each text once
};

// The rows' new order: for each place, the row that goes there. Rows that compare equal keep
// their order in either direction.
std::vector<int> sortedOrder(const SortKeys &keys)
{
    using Key = ListWindowDataSource2::SortKey;
    const size_t count = keys.key == Key::name ? keys.paths.size()
        : keys.dates.empty()                   ? keys.numbers.size()
                                               : keys.dates.size();
    std::vector<int> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = int(i);
    const bool ascending = keys.order == Qt::AscendingOrder;
    if (keys.key == Key::name) {
        // Each name collated once; the comparisons compare keys.
        CollationKeys collation;
        for (const QByteArray &path : keys.paths) {
            const qsizetype slash = path.lastIndexOf('/');
            collation.append(
                path == "/" ? QStringLiteral("/") : QFile::decodeName(path.sliced(slash + 1)));
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int result = collation.compare(size_t(a), size_t(b));
            return ascending ? result < 0 : result > 0;
        });
        return order;
    }
    if (!keys.dates.empty()) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? keys.dates[size_t(a)] < keys.dates[size_t(b)]
                             : keys.dates[size_t(b)] < keys.dates[size_t(a)];
        });
        return order;
    }
    std::vector<int64_t> numbers = keys.numbers;
    if (keys.key == Key::iconName || keys.key == Key::location) {
        // Rows of one folder share a location and most share an icon: the distinct texts are
        // ranked once, and the rows sort by rank. Texts that compare equal share a rank.
        std::vector<std::pair<uint32_t, QString>> texts;
        texts.reserve(size_t(keys.texts.size()));
        for (auto it = keys.texts.cbegin(); it != keys.texts.cend(); ++it)
            texts.emplace_back(it.key(), it.value());
        CollationKeys collation;
        const bool byLocale = keys.key == Key::location;
        if (byLocale) {
            for (const auto &[id, text] : texts)
                collation.append(text);
        }
        std::vector<size_t> ranked(texts.size());
        for (size_t i = 0; i < ranked.size(); ++i)
            ranked[i] = i;
        const auto compare = [&](size_t a, size_t b) {
            if (byLocale)
                return collation.compare(a, b);
            return texts[a].second < texts[b].second ? -1 : (texts[b].second < texts[a].second);
        };
        std::sort(
            ranked.begin(), ranked.end(), [&](size_t a, size_t b) { return compare(a, b) < 0; });
        QHash<uint32_t, int64_t> rankOf;
        int64_t rank = 0;
        for (size_t i = 0; i < ranked.size(); ++i) {
            if (i > 0 && compare(ranked[i - 1], ranked[i]) != 0)
                ++rank;
            rankOf.insert(texts[ranked[i]].first, rank);
        }
        for (int64_t &number : numbers)
            number = rankOf.value(uint32_t(number));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return ascending ? numbers[size_t(a)] < numbers[size_t(b)]
                         : numbers[size_t(b)] < numbers[size_t(a)];
    });
    return order;
}

} // namespace

void ListWindowDataSource2::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kColumnCount)
        return;
    inTurn([this, column, order] {
        if (m_items.size() < 2)
            return;
        auto keys = std::make_shared<SortKeys>();
        keys->key = kColumns[size_t(column)].sortKey;
        keys->order = order;
        if (keys->key == SortKey::name) {
            keys->paths.reserve(m_items.size());
            for (const auto &row : m_items)
                keys->paths.push_back(row->source().native());
        } else if (keys->key == SortKey::created || keys->key == SortKey::modified) {
            // No date sorts before every date.
            keys->dates.reserve(m_items.size());
            for (const auto &row : m_items) {
                const auto &details = row->details();
                const bool created = keys->key == SortKey::created;
                if (created ? details.hasCreated : details.hasModified)
                    keys->dates.emplace_back(
                        created ? details.createdSeconds : details.modifiedSeconds,
                        created ? details.createdNanoseconds : details.modifiedNanoseconds);
                else
                    keys->dates.emplace_back(INT64_MIN, -1);
            }
        } else {
            keys->numbers.reserve(m_items.size());
            const bool byIcon = keys->key == SortKey::iconName;
            for (const auto &row : m_items) {
                const auto &details = row->details();
                if (keys->key == SortKey::byteCount) {
                    keys->numbers.push_back(details.byteCount);
                    continue;
                }
                // Rows still without details have no icon and no location yet.
                const uint32_t id = byIcon ? details.kind : details.location;
                keys->numbers.push_back(id);
                if (!keys->texts.contains(id))
                    keys->texts.insert(id,
                        byIcon ? m_texts->iconName(id)
                               : (row->hasDetails() ? m_texts->location(id) : QString()));
            }
        }
        if (m_items.size() <= kSortedAtOnce) {
            applyOrder(sortedOrder(*keys));
            return;
        }
        // Later changes wait for the new order.
        m_busy = true;
        ++m_pending;
        m_runner([self = QPointer(this), keys] {
            auto sorted = std::make_shared<std::vector<int>>(sortedOrder(*keys));
            runOnMainThread([self, sorted] {
                if (!self)
                    return;
                self->applyOrder(*sorted);
                self->finishWork();
                self->m_busy = false;
                self->nextInTurn();
            });
        });
    });
}

void ListWindowDataSource2::applyOrder(const std::vector<int> &order)
{
    if (order.size() != m_items.size())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    nextGeneration();
    std::vector<int> movedTo(m_items.size());
    Rows sorted;
    sorted.reserve(m_items.size());
    for (int from : order) {
        movedTo[size_t(from)] = int(sorted.size());
        sorted.push_back(std::move(m_items[size_t(from)]));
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
