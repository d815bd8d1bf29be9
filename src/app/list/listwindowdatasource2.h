#pragma once
// The outline model of a list window: the top-level rows the user brought in, each folder
// row expandable into its entries, one level at a time. Six columns: icon, name (edited in
// place), creation date, modification date, size and location. Rows are inserted and removed
// in ranges, one notification per batch (many scattered runs go as one change of layout);
// their details (dates, size, icon, location) and a folder's listing are read off the GUI
// thread by the background runner and filled in afterwards, so a large list or folder never
// blocks the window. Only the top level sorts;
// entries keep their folder's listing order.
//
// The list window's reducer changes the rows through append/remove/replace; the view reads
// them. Everything here runs on the GUI thread (the runner's work is handed back there).
// An in-place edit changes nothing by itself: it asks for a rename (renameRequested) and the
// row changes when the rename is reported back.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>

#include "app/list/pathlistitem.h"
#include "core/fs/path.h"
#include "core/store/pathmap.h"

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
    static constexpr int kColumnCount = 6;
    // "icon", "name", "created_timestamp", "modified_timestamp", "size", "item_location".
    static QString columnIdentifier(int column);

    // Where disk work runs; by default the work pool. Tests may run it at once.
    using Runner = std::function<void(std::function<void()>)>;
    explicit ListWindowDataSource2(Runner runner = {}, QObject *parent = nullptr);
    ~ListWindowDataSource2() override;

    // The top-level rows in display order.
    const std::vector<std::shared_ptr<PathListItem>> &items() const { return m_items; }
    // The row at `index`; null for the root or an index of another model.
    PathListItem *itemAt(const QModelIndex &index) const;
    QModelIndex indexOf(const PathListItem *item, int column = 0) const;

    // Appends a row per path, in order, duplicates included. Answers how many were made.
    int append(const QList<Path> &paths);
    // Removes every top-level row whose source is one of `paths`; with `entriesToo` (items
    // that left their folder), the entries of open folders too.
    void remove(const QSet<Path> &paths, bool entriesToo = false);
    // Puts a new row, made from the new path, in place of every row whose source is a key of
    // `changes`; an entry of an open folder moved out of that folder goes. A replaced folder
    // row forgets its entries.
    void replace(const PathMap &changes);

    // Details and listings still being read.
    int pendingWork() const { return m_pending; }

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
    // Not removeRows: that name is the model's own (virtual) and would be hidden.
    void removeRowsOf(PathListItem *folder, const QSet<Path> &paths, bool entriesToo);
    void replaceRows(PathListItem *folder, const PathMap &changes);
    using Rows = std::vector<std::shared_ptr<PathListItem>>;
    void removeRuns(PathListItem *folder, const std::vector<bool> &goes);
    void removeScattered(PathListItem *folder, const std::vector<bool> &goes);
    void renumber(size_t from = 0);
    void loadDetails(const std::vector<std::shared_ptr<PathListItem>> &rows);
    void applyDetails(const std::weak_ptr<PathListItem> &row, PathListItem::Details details);
    void applyListing(
        const std::weak_ptr<PathListItem> &row, const std::optional<std::vector<Path>> &contents);
    void finishWork();
    QIcon icon(const PathListItem &item) const;

    Runner m_runner;
    std::vector<std::shared_ptr<PathListItem>> m_items;
    mutable QHash<QString, QIcon> m_icons;
    int m_pending = 0;
    std::shared_ptr<bool> m_alive;
    // Rows removed in one change of layout, kept until the view has laid out again.
    Rows m_released;
};

} // namespace tarnwell::listwindow
