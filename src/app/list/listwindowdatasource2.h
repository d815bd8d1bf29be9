#pragma once
// The outline model of a list window: the top-level rows the user brought in, each folder
// row expandable into its entries, one level at a time. Six columns: icon, name (edited in
// place), creation date, modification date, size and location. Rows are inserted and removed
// in ranges, one notification per batch (many scattered runs go as one change of layout);
// their details (dates, size, icon, location) and a folder's listing are read off the GUI
// thread by the background runner and filled in afterwards, a few batches at a time spread
// over the work threads, so a large list or folder never blocks the window nor fills the
// work pool's queue. A long list of added paths becomes rows off the GUI thread too, and is
// inserted in slices; a long list sorts off the GUI thread, each row's key collated once.
// While rows are being made or sorted, later changes wait their turn, so the order and the
// final rows are those of doing each change at once. Only the top level sorts; entries keep
// their folder's listing order.
//
// The list window's reducer changes the rows through append/remove/replace; the view reads
// them. Everything here runs on the GUI thread (the runner's work is handed back there).
// An in-place edit changes nothing by itself: it asks for a rename (renameRequested) and the
// row changes when the rename is reported back.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QTimer>

#include "app/list/listwindowevents.h"
#include "app/list/pathlistitem.h"
#include "core/fs/path.h"
#include "core/fs/pathmap.h"

namespace tarnwell::listwindow {

// The "2" is part of the name as it has always been; there is no first version.
class ListWindowDataSource2 final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column {
        iconColumn = 0,
        nameColumn,
        createdColumn,
        modifiedColumn,
        sizeColumn,
        locationColumn
    };
    // What the top level sorts by.
    enum class SortKey {
        iconName, // the kind's icon name, compared as text
        name, // the name, collated
        created, // the date, none first
        modified,
        byteCount,
        location, // the location's text, collated
    };
    // How wide a column starts: `amount` pixels, `amount` "M"s of the view's font, or wide
    // enough for the widest date or byte count it shows; never narrower than its header.
    struct WidthHint {
        enum Kind { pixels, ems, widestDate, widestCount } kind;
        int amount;
    };
    // One row per column, in column order: all the model and the window know of it. The
    // table's length is the column count.
    struct ColumnInfo {
        Column column;
        const char *identifier;
        const char *title; // a key of localized(); null: no title
        Qt::Alignment alignment; // none: the view's own
        SortKey sortKey;
        WidthHint width;
    };
    static constexpr auto kColumns = std::to_array<ColumnInfo>({
        { iconColumn, "icon", nullptr, {}, SortKey::iconName, { WidthHint::pixels, 36 } },
        { nameColumn, "name", QT_TRANSLATE_NOOP("Localizable", "Name"), {}, SortKey::name,
            { WidthHint::ems, 16 } },
        { createdColumn, "created_timestamp", QT_TRANSLATE_NOOP("Localizable", "Date Created"), {},
            SortKey::created, { WidthHint::widestDate, 0 } },
        { modifiedColumn, "modified_timestamp", QT_TRANSLATE_NOOP("Localizable", "Date Modified"),
            {}, SortKey::modified, { WidthHint::widestDate, 0 } },
        { sizeColumn, "size", QT_TRANSLATE_NOOP("Localizable", "Size"),
            Qt::AlignRight | Qt::AlignVCenter, SortKey::byteCount, { WidthHint::widestCount, 0 } },
        { locationColumn, "item_location", QT_TRANSLATE_NOOP("Localizable", "Location"), {},
            SortKey::location, { WidthHint::ems, 20 } },
    });
    static constexpr int kColumnCount = int(kColumns.size());
    // "icon", "name", "created_timestamp", "modified_timestamp", "size", "item_location".
    static QString columnIdentifier(int column);

    // Where disk work runs; by default the work pool. Tests may run it at once.
    using Runner = std::function<void(std::function<void()>)>;
    explicit ListWindowDataSource2(Runner runner = {}, QObject *parent = nullptr);
    ~ListWindowDataSource2() override;

    // The top-level rows in display order.
    const PathListItem::Rows &items() const { return m_items; }
    // The row at `index`; null for the root or an index of another model.
    PathListItem *itemAt(const QModelIndex &index) const;
    QModelIndex indexOf(const PathListItem *item, int column = 0) const;
    // The rows, at any depth, that hold entries: only they can add rows below them when open.
    std::vector<PathListItem *> foldersWithEntries() const;

    // Appends a row per path, in order, duplicates included (a long list in slices, later).
    // Answers how many were asked for and will be made.
    int append(const QList<Path> &paths);
    // Changes whenever top-level rows move or go (not when rows are added at the end): row
    // numbers taken at one generation name the same rows while it lasts.
    quint64 generation() const { return m_generation; }
    // Top-level rows by number, for a change to come: before the rows next move or go, their
    // paths are put down in the spans (see RowSpans).
    std::shared_ptr<const RowSpans> pinRows(std::vector<std::pair<int, int>> spans);
    // Removes every top-level row whose source is one of `paths`; with `entriesToo` (items
    // that left their folder), the entries of open folders too. `rows` names more rows to
    // go, with every other row of one of their paths; while the rows stand where they were,
    // by number, so their paths are compared only with the rows whose hashes match.
    void remove(const QList<Path> &paths, bool entriesToo = false,
        std::shared_ptr<const RowSpans> rows = nullptr);
    // Puts a new row, made from the new path, in place of every row whose source is a key of
    // `changes`; an entry of an open folder moved out of that folder goes. A replaced folder
    // row forgets its entries.
    void replace(const PathMap &changes);

    // Details and listings still being read, rows being made or sorted.
    int pendingWork() const
    {
        return m_pending + int(m_detailsQueue.size()) + int(m_waiting.size());
    }
    // The kinds and locations the rows name.
    const RowTexts &texts() const { return *m_texts; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A prefix search of the name column (type-ahead) compares the rows' names as kept,
    // without a data() call per row; anything else is the model's usual search.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
        Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

Q_SIGNALS:
    // The user finished editing a row's name (also when it is unchanged).
    void renameRequested(const tarnwell::Path &item, const QString &newName);
    // A batch of details or a listing arrived.
    void workFinished();

private:
    using Rows = PathListItem::Rows;
    // The list's reference to the row at `index`, read without the item. Inline: the view
    // asks through it several times for every row it lays out.
    const RowRef *rowAt(const QModelIndex &index) const
    {
        // An invalid index has no model.
        if (index.model() != this)
            return nullptr;
        const auto *parent = static_cast<const PathListItem *>(index.internalPointer());
        const Rows &rows = parent ? parent->children() : m_items;
        const auto row = size_t(index.row());
        return row < rows.size() ? &rows[row] : nullptr;
    }
    // After the item's details or entries changed.
    void refreshRef(const PathListItem *item);
    // Runs `change` now, or after the rows being made or sorted when there are.
    void inTurn(std::function<void()> change);
    void nextInTurn();
    void insertRows(Rows rows);
    // Not removeRows: that name is the model's own (virtual) and would be hidden.
    void removeRowsOf(PathListItem *folder, const QSet<Path> &paths, const QSet<uint32_t> &hashes,
        bool entriesToo);
    void removeSpans(const std::vector<std::pair<int, int>> &spans);
    QList<Path> pathsOf(const std::vector<std::pair<int, int>> &spans) const;
    void removeMarked(PathListItem *folder, const std::vector<bool> &goes);
    // Before top-level rows move or go: the pinned spans of the rows as they stand get
    // their paths, and the generation changes.
    void nextGeneration();
    void replaceRows(PathListItem *folder, const PathMap &changes);
    void removeRuns(PathListItem *folder, const std::vector<bool> &goes);
    void removeScattered(PathListItem *folder, const std::vector<bool> &goes);
    void release(Rows rows);
    void renumber(size_t from = 0);
    void loadDetails(std::span<const RowRef> rows);
    void readMoreDetails();
    void takeInWork();
    void applyDetails(const std::vector<std::weak_ptr<PathListItem>> &rows,
        const std::vector<PathListItem::Details> &details);
    void applyListing(const std::weak_ptr<PathListItem> &row, std::optional<Rows> children);
    void applyOrder(const std::vector<int> &order);
    void finishWork();
    QIcon icon(const PathListItem &item) const;

    Runner m_runner;
    Rows m_items;
    std::shared_ptr<RowTexts> m_texts;
    mutable QHash<QString, QIcon> m_icons;
    int m_pending = 0;
    // Changes waiting for rows being made or sorted; `m_busy` while that goes on.
    bool m_busy = false;
    std::deque<std::function<void()>> m_waiting;
    // Rows whose details are still to be read, and the batches being read.
    std::deque<std::weak_ptr<PathListItem>> m_detailsQueue;
    int m_detailsReading = 0;
    // Rows made and details read on the work pool, taken in on the GUI thread by m_drain.
    struct DetailsResults {
        struct Batch {
            std::vector<std::weak_ptr<PathListItem>> rows;
            std::vector<PathListItem::Details> details;
        };
        struct Slice {
            Rows rows;
            bool last = false;
        };
        std::mutex lock;
        std::vector<Batch> done;
        std::deque<Slice> slices;
    };
    bool m_slicing = false;
    // Folders whose entries were listed, some maybe gone since: rows can have entries only
    // when there are any.
    mutable std::vector<std::weak_ptr<PathListItem>> m_listedFolders;
    std::shared_ptr<DetailsResults> m_results;
    QTimer m_drain;
    // Changes whenever top-level rows move, go or are sorted (not when rows are added at the
    // end).
    quint64 m_generation = 1;
    std::vector<std::weak_ptr<RowSpans>> m_pinned;
    // Rows removed in one change of layout, kept until the view has laid out again.
    Rows m_released;
};

} // namespace tarnwell::listwindow
