#pragma once
// Performs a batch rename one item at a time: for the current item it shows the name and the
// new name the rule gives, and the user renames it, skips it, renames it and all after it, or
// aborts. Each rename moves the item to its new name (made with Path::child) in its own folder
// through its file system, which never replaces an existing item: a name already taken, two
// items given the same name, or names swapped within the batch make the later moves fail and
// every file stays. Failures are always shown: Rename shows an alert and keeps the item
// current; Rename Remaining goes on with the rest and shows the failures together at the end.
// Rename and Skip work on the GUI thread; Rename Remaining moves the items on the work pool
// with the progress bar following, and Abort stops it after the item in hand.
//
// Items inside folders of the same batch come before those folders (deepest first), so
// every item is still where it was when its turn comes.
//
// Open it as a window-modal sheet with open(); it ends with kOk after the last item or Rename
// Remaining, kAbort on Abort (or Escape). results() holds old to new path of every rename
// that succeeded, also after an abort; read it in a finished(int) handler. Announces itself
// on the application store when first shown and when it ends. GUI thread only.

#include <memory>

#include <QDialog>
#include <QList>
#include <QStringList>

#include "app/shell/failurelist.h"

class QMessageBox;

#include "core/fs/path.h"
#include "core/fs/pathmap.h"
#include "core/rename/renamingstrategy.h"
#include "core/util/result.h"

namespace Ui {
class RenameConfirmationDialog;
}

namespace tarnwell {

class RenameConfirmationDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 1;
    static constexpr int kAbort = -1001;

    RenameConfirmationDialog(QList<Path> items, std::shared_ptr<const RenamingStrategy> strategy,
        QWidget *parent = nullptr);
    ~RenameConfirmationDialog() override;

    // The items, in order, whose name `rule` changes: an item whose name the rule cannot work
    // out, or gives back unchanged, is left out. Any thread; expressions may take long, so
    // callers with many items run it on the work pool.
    static QList<Path> itemsChangedBy(const RenamingStrategy &rule, const QList<Path> &items);

    const QList<Path> &items() const { return m_items; }
    // Each renamed item's final path: an entry renamed before its folder is under the
    // folder's new name.
    PathMap results() const;
    // Position of the current item in items().
    int index() const { return m_index; }
    // Percent of the items dealt with before the current one (or so far in Rename Remaining).
    double progress() const { return m_progress; }
    // Whether Rename Remaining is under way.
    bool isRenaming() const { return m_batch != nullptr; }

public Q_SLOTS:
    void renameItem();
    void skipItem();
    void renameRemaining();
    void abortRenaming();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showItem(int index);
    void closeWithReason(int reason);
    // Moves `item` to the name the rule gives it; the new path or why not.
    Result<Path> doRename(const Path &item);
    // The rename of one item by `rule`; any thread.
    static Result<Path> renameWith(const RenamingStrategy *rule, const Path &item);
    void showProgress(double percent);
    void finishBatch(const PathMap &renamed, const QList<FailedItem> &failures);
    QMessageBox *showAlert(const QString &text, const QList<FailedItem> &failures);

    std::unique_ptr<Ui::RenameConfirmationDialog> m_ui;
    QList<Path> m_items;
    std::shared_ptr<const RenamingStrategy> m_strategy;
    int m_index = 0;
    double m_progress = 0;
    PathMap m_results;
    struct Batch;
    std::shared_ptr<Batch> m_batch; // Rename Remaining under way
    bool m_announced = false;
    bool m_closed = false;
};

} // namespace tarnwell
