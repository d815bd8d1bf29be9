#pragma once
// The rename dialog's preview: one row per item with its name, an arrow and the name the rule
// gives it. Without a rule the new name is empty; where the rule fails for a name (an
// expression that times out, a name no item can have) the row's new name says so with the
// reason, beside a warning icon, and the reason alone is in kErrorRole and the tool tip. Names are
// worked out on the GUI thread for small sets of quick rules and on the work pool otherwise, so an
// expensive rule never holds up the window: a newer rule stops the work of the one before, and rows
// being worked out show no new name until their result arrives.
//
// Once every name is worked out and the folders' entries are known, a row whose rename a taken
// name would refuse (another item gets the same name, or an item of the folder already has it)
// keeps its new name but is marked: a warning icon, the warning colour, and the reason in
// kCollisionRole and the tool tip. Marks are worked out like the names, at once for small sets
// and on the work pool otherwise. Icons come from the names, and from the item kinds once
// they are given; the model never reads the disk. GUI thread.

#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QSet>
#include <QList>

#include "core/fs/path.h"
#include "core/rename/namecollisions.h"
#include "core/rename/renamingstrategy.h"
#include "core/util/result.h"

namespace tarnwell {

class RenamePreviewModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { original = 0, action = 1, updated = 2, columnCount_ = 3 };
    // The error text of a row whose new name could not be worked out (column updated).
    static constexpr int kErrorRole = Qt::UserRole + 1;
    // Why the rename of a row would fail on a taken name; empty when it would not (column
    // updated).
    static constexpr int kCollisionRole = Qt::UserRole + 2;
    // Beyond this many items the names are always worked out on the work pool.
    static constexpr int kInlineRows = 256;

    explicit RenamePreviewModel(QObject *parent = nullptr);
    ~RenamePreviewModel() override;

    // `folders`, when given, are the items known to be folders: the others are files.
    void setItems(const QList<Path> &items, const QSet<Path> *folders = nullptr);
    // What the disk said of the items once read: which are folders, and the entries of the
    // folders holding them, against which the new names are checked.
    void setItemsRead(const QSet<Path> &folders, std::shared_ptr<const FolderEntriesMap> entries);
    // Works out the new names under `rule` (none: no new names). `quick` says the rule takes
    // no noticeable time per name, so a small set may be done at once.
    void setStrategy(std::shared_ptr<const RenamingStrategy> rule, bool quick);

    // Stops working out names; rows not yet worked out keep no new name.
    void stop();

    // The new name of a row as the rule gave it; none without a rule, while it is being worked
    // out, or where the rule failed.
    std::optional<QString> newName(int row) const;
    // Whether rows are still waiting for the current rule's names.
    bool isComputing() const { return m_pending > 0; }
    // Whether the rule gives at least one row a name other than its own, among the rows
    // worked out so far.
    bool changesAnyName() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // Every row holds the current rule's result.
    void computed();
    // The collision marks of the current rule are in place.
    void collisionsMarked();

private:
    struct Row {
        Path item;
        QString name;
        std::optional<Result<QString>> result; // none: no rule, or not worked out yet
        std::optional<bool> isFolder;
        NameCollision collision = NameCollision::none;
    };
    struct Job;

    void applyResults(quint64 generation, int first, std::vector<Result<QString>> results);
    // Works out the marks once every name and the entries are there.
    void markCollisions();
    void applyMarks(quint64 generation, std::vector<NameCollision> marks);
    static QVariant collisionData(const Row &row, int role);
    QIcon iconOf(const Row &row) const;

    std::vector<Row> m_rows;
    std::shared_ptr<const FolderEntriesMap> m_entries;
    std::shared_ptr<Job> m_job; // the background work of the current rule, if any
    std::shared_ptr<Job> m_markJob;
    quint64 m_generation = 0;
    quint64 m_markGeneration = 0;
    qsizetype m_pending = 0;
    bool m_hasRule = false;
};

} // namespace tarnwell
