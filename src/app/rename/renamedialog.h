#pragma once
// The rename dialog: the user builds one renaming rule for a set of items while the preview
// shows each item's name and new name. Every item given is previewed, counted and renamed,
// folders as well as files. The items' kinds and the entries of their folders are read on the
// work pool, so that the preview can mark the renames a taken name would refuse before
// Execute. Execute is on while there is a rule and it would change at least one name (or the
// names are still being worked out). Its controls fire events into
// the dialog's own store (user actions only); one subscriber redraws the controls, the preview, the
// count and the Execute button from each new state, under signal blockers.
//
// Made with a parent window it is a window-modal sheet on it (open it with open()): Execute
// ends it with kContinue and Cancel with kCancel, and whoever opened it reads strategy() in
// its finished(int) handler and carries on with the confirmation. Made without a parent it is
// a window of its own (show()): Execute opens a RenameConfirmationDialog sheet on it for the
// items whose name the rule changes (picked out on the work pool), and when that sheet ends
// with renames they go out as ApplicationEvents::itemsRenamed on the application store and
// into the dialog's own state, which then names the items by their new paths. Announces
// itself on the application store when first shown and when it ends, and then stops the work
// it has under way on the work pool. GUI thread only.

#include <atomic>
#include <memory>
#include <optional>

#include <QDialog>
#include <QList>
#include <QPointer>

#include "app/rename/renamedialogstate.h"
#include "core/fs/path.h"
#include "core/store/executor.h"
#include "core/store/store.h"

namespace Ui {
class RenameDialog;
}

namespace tarnwell {

class RenameConfirmationDialog;
class RenamePreviewModel;

class RenameDialog final : public QDialog {
    Q_OBJECT
public:
    // The response codes with which the sheet ends. Execute's is the "continue" response,
    // -1002, which nothing else ends a dialog with (Escape and the window's close button end
    // it with 0, as Cancel does, and QDialog's own accept gives 1): the rename command goes on
    // to the confirmation only on it.
    static constexpr int kContinue = -1002;
    static constexpr int kCancel = 0;

    using RenameStore = Store<RenameDialogState>;

    // `executor` runs the dialog's store; none means the GUI thread's event loop.
    explicit RenameDialog(
        QList<Path> items, QWidget *parent = nullptr, std::shared_ptr<Executor> executor = {});
    ~RenameDialog() override;

    RenameStore &reactor() { return *m_store; }
    const RenameStore &reactor() const { return *m_store; }
    // The rule of the current settings; none while they make none.
    std::shared_ptr<const RenamingStrategy> strategy() const;
    // Every item, in order: what Execute renames.
    QList<Path> itemsToRename() const;
    RenamePreviewModel *previewModel() const { return m_preview; }
    // The confirmation sheet that Execute opened in a window of its own, while it is open.
    RenameConfirmationDialog *confirmation() const { return m_confirmation; }

public Q_SLOTS:
    void execute();
    void cancel();
    void reject() override;

Q_SIGNALS:
    // Execute in a window of its own opened the confirmation sheet.
    void confirmationOpened(RenameConfirmationDialog *confirmation);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void connectControls();
    void render(const RenameDialogState &state);
    void openConfirmation(QList<Path> items, std::shared_ptr<const RenamingStrategy> rule);
    void readItems(const QList<Path> &items);
    void stopBackgroundWork();
    void updateExecuteButton();

    std::unique_ptr<Ui::RenameDialog> m_ui;
    std::unique_ptr<RenameStore> m_store;
    RenamePreviewModel *m_preview;
    QPointer<RenameConfirmationDialog> m_confirmation;
    QList<Path> m_readItems; // the items last read from the disk
    std::shared_ptr<std::atomic<bool>> m_stopReading = std::make_shared<std::atomic<bool>>(false);
    std::optional<QList<Path>> m_shownItems;
    // The replacement of the state last drawn: the field is cleared only when the state drops
    // one, never because an event queued before the user's typing was drawn first.
    bool m_shownReplacement = false;
    std::shared_ptr<const FolderEntriesMap> m_shownEntries;
    bool m_hasRule = false;
    bool m_announced = false;
};

} // namespace tarnwell
