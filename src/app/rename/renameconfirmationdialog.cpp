/*
 * Steps through a list of paths, shows the name a rule gives each, and renames it, skips it or
 * hands the rest to a background batch. Single steps run on the GUI thread through renameItem()
 * and skipItem(); renameRemaining() runs the same renameWith() on a worker, which reports back
 * through showProgress() and finishBatch(). While m_batch is set the single steps are refused, and
 * m_closed refuses them once the dialog has ended. Completed moves gather in m_results, and the
 * buttons and Escape end the dialog through closeWithReason().
 */
#include "app/rename/renameconfirmationdialog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

#include "app/shell/failurelist.h"
#include "core/fs/filesystem.h"
#include "core/fs/pathnesting.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/text/localized.h"
#include "core/util/background.h"
#include "core/util/log.h"

#include "ui_RenameConfirmationDialog.h"

namespace tarnwell {

namespace {

void announce(ApplicationEvents event)
{
    if (ApplicationStore *store = applicationStore())
        store->fire(std::move(event));
}

} // namespace

// Shared by the worker and the dialog through a shared_ptr, so it outlives whichever ends first.
// The GUI thread sets `stopped` and the worker reads it; the worker sets `reporting` and the GUI
// thread clears it.
struct RenameConfirmationDialog::Batch {
    std::atomic<bool> stopped { false };
    std::atomic<bool> reporting { false };
};

// The items go deepest first because renaming a folder changes every path below it: with /a moved
// to /x first, /a/b would no longer be found.
RenameConfirmationDialog::RenameConfirmationDialog(
    QList<Path> items, std::shared_ptr<const RenamingStrategy> strategy, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::RenameConfirmationDialog>())
    , m_items(deepestFirst(items))
    , m_strategy(std::move(strategy))
{
    m_ui->setupUi(this);
    connect(m_ui->renameButton, &QPushButton::clicked, this, &RenameConfirmationDialog::renameItem);
    connect(m_ui->skipButton, &QPushButton::clicked, this, &RenameConfirmationDialog::skipItem);
    connect(m_ui->renameRemainingButton, &QPushButton::clicked, this,
        &RenameConfirmationDialog::renameRemaining);
    connect(
        m_ui->abortButton, &QPushButton::clicked, this, &RenameConfirmationDialog::abortRenaming);
    connect(this, &QDialog::finished, this,
        [this] { announce(ApplicationEvents::windowClosed(this)); });
    if (m_items.isEmpty()) {
        m_ui->currentNameLabel->setText(
            localized(QT_TRANSLATE_NOOP("Localizable", "No items to rename")));
        m_ui->renameButton->setEnabled(false);
    }
    // With no items this returns at once and leaves the label set above in place.
    showItem(0);
}

// Defaulted here, where the included ui header makes the Ui type complete, as the unique_ptr needs
// to delete it.
RenameConfirmationDialog::~RenameConfirmationDialog() = default;

PathMap RenameConfirmationDialog::results() const { return finalLocations(m_results); }

// Keeps the items in their given order. One the rule fails on is logged and left out, just like
// one whose name stays the same.
QList<Path> RenameConfirmationDialog::itemsChangedBy(
    const RenamingStrategy &rule, const QList<Path> &items)
{
    QList<Path> kept;
    for (const Path &item : items) {
        const QString name = item.displayName();
        const Result<QString> newName = rule.apply(name);
        if (!newName) {
            TW_LOG_WARNING("failed to apply name change. item={} error={}", item.toString(),
                newName.error().message);
            continue;
        }
        const bool same = newName.value() == name;
        TW_LOG_DEBUG("{} == {} ? {}", newName.value(), name, same ? "true" : "false");
        if (!same)
            kept.append(item);
    }
    return kept;
}

void RenameConfirmationDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; the flag lets only the first one
    // announce the window.
    if (!m_announced) {
        m_announced = true;
        announce(ApplicationEvents::windowOpened(this));
    }
}

void RenameConfirmationDialog::showItem(int index)
{
    // Also keeps the division below from meeting an empty list.
    if (index < 0 || index >= m_items.size())
        return;
    m_progress = double(index) / double(m_items.size()) * 100.0;
    // The bar is given tenths of a percent: item 1 of 4 is 25.0 percent, so the value is 250.
    m_ui->progressBar->setValue(qRound(m_progress * 10));
    const Path &item = m_items[index];
    m_ui->currentNameLabel->setText(item.displayName());
    // A missing rule is treated as a failed one, so both end in the branch that disables Rename.
    const Result<QString> newName = m_strategy ? m_strategy->apply(item.displayName())
                                               : Result<QString>(Error { EINVAL, QString() });
    if (newName) {
        m_ui->newNameField->setText(newName.value());
        m_ui->newNameField->setToolTip(QString());
        // Needed on each item, since the one before may have left the button disabled.
        m_ui->renameButton->setEnabled(true);
    } else {
        m_ui->newNameField->setText(
            localized(QT_TRANSLATE_NOOP("Localizable", "Unable to calculate new name")));
        m_ui->newNameField->setToolTip(richTextShowing(newName.error().message));
        m_ui->renameButton->setEnabled(false);
    }
}

Result<Path> RenameConfirmationDialog::doRename(const Path &item)
{
    return renameWith(m_strategy.get(), item);
}

// Uses no member of the dialog, which is what lets the worker call it while the window stays in
// use. The result is the item's path after the call, equal to `item` when nothing had to move.
Result<Path> RenameConfirmationDialog::renameWith(const RenamingStrategy *rule, const Path &item)
{
    if (!rule)
        return Error { EINVAL, QStringLiteral("No renaming rule") };
    // A name shown with replacement characters would write different bytes back.
    if (!item.nameRoundTrips())
        return Error { EILSEQ, QStringLiteral("The name cannot be read as text") };
    const Result<QString> newName = rule->apply(item.displayName());
    if (!newName)
        return newName.error();
    const std::optional<Path> parent = item.parent();
    if (!parent)
        return Error { EINVAL, QStringLiteral("The root of a volume cannot be renamed") };
    const std::optional<Path> destination = parent->child(newName.value());
    if (!destination)
        return Error { EINVAL,
            QStringLiteral("\"%1\" cannot be the name of an item").arg(newName.value()) };
    // Succeeds before the file system is asked, so an unchanged name never becomes a move onto
    // itself.
    if (*destination == item)
        return item;
    if (!item.fileSystem())
        return Error { EINVAL, QStringLiteral("The item has no file system") };
    if (const auto moved = item.fileSystem()->move(item, *destination); !moved)
        return moved.error();
    return *destination;
}

void RenameConfirmationDialog::renameItem()
{
    // The size test covers an empty list, where reading m_items[m_index] would be out of range.
    if (m_closed || m_batch || m_index >= m_items.size())
        return;
    const Path item = m_items[m_index];
    const Result<Path> renamed = doRename(item);
    if (!renamed) {
        TW_LOG_ERROR(
            "Failed to move item: {} to new location. error={}", item, renamed.error().message);
        // The dialog stays on the failed item. Skip moves past it, and the batch would try it
        // again, as it starts from the current item.
        m_ui->renameButton->setEnabled(false);
        showAlert(localized(QT_TRANSLATE_NOOP("Localizable", "Unable to rename file")),
            { FailedItem { item.displayName(), renamed.error().message } });
        return;
    }
    if (renamed.value() != item)
        m_results.insert(item, renamed.value());
    // Serves as the step forward after a rename too, and closes the dialog after the last item.
    skipItem();
}

void RenameConfirmationDialog::skipItem()
{
    if (m_closed || m_batch)
        return;
    // With 3 items, index 2 is the last and closes. With none the bound is -1, so index 0 closes
    // as well.
    if (m_index >= m_items.size() - 1) {
        closeWithReason(kOk);
        return;
    }
    ++m_index;
    showItem(m_index);
}

void RenameConfirmationDialog::renameRemaining()
{
    if (m_closed || m_batch)
        return;
    // The moves run on the work pool, so a long batch (or a slow file system) leaves the
    // window free; Abort stops it after the item in hand.
    auto batch = std::make_shared<Batch>();
    m_batch = batch;
    m_ui->renameButton->setEnabled(false);
    m_ui->skipButton->setEnabled(false);
    m_ui->renameRemainingButton->setEnabled(false);
    // Includes the item now shown, which has been neither renamed nor skipped yet.
    const QList<Path> items = m_items.mid(m_index);
    const int first = m_index;
    const int total = int(m_items.size());
    QPointer<RenameConfirmationDialog> self(this);
    // The worker gets its own copies of all it needs. It passes `self` along but never looks into
    // it, because the dialog may be destroyed meanwhile; only the callbacks on the main thread do.
    runInBackground([self, batch, items, first, total, rule = m_strategy] {
        PathMap renamed;
        QList<FailedItem> failures;
        // `stopped` is read between items, so a move already under way is completed and its result
        // kept.
        for (int i = 0; i < items.size() && !batch->stopped; ++i) {
            const Path &item = items[i];
            const Result<Path> result = renameWith(rule.get(), item);
            if (!result) {
                TW_LOG_ERROR("Failed to rename item during batch rename. item={} error={}", item,
                    result.error().message);
                failures.append(FailedItem { item.displayName(), result.error().message });
            } else if (result.value() != item) {
                renamed.insert(item, result.value());
            }
            // One progress update on its way at a time.
            if (batch->reporting.exchange(true))
                continue;
            // Progress counts over the whole list: with 3 items done before the batch and 10 in
            // total, its first item gives 4 of 10, 40 percent. The flag is cleared even when the
            // dialog is gone.
            runOnMainThread([self, batch, done = first + i + 1, total] {
                batch->reporting = false;
                if (self && self->m_batch == batch)
                    self->showProgress(double(done) / double(total) * 100.0);
            });
        }
        // Posted after the loop whether it ran out or was stopped, so an aborted batch still hands
        // over the moves it made.
        runOnMainThread([self, batch, renamed, failures] {
            if (self && self->m_batch == batch)
                self->finishBatch(renamed, failures);
        });
    });
}

void RenameConfirmationDialog::showProgress(double percent)
{
    m_progress = percent;
    m_ui->progressBar->setValue(qRound(m_progress * 10));
}

void RenameConfirmationDialog::finishBatch(
    const PathMap &renamed, const QList<FailedItem> &failures)
{
    // Read before the reset below, which drops the dialog's hold on the batch.
    const bool aborted = m_batch && m_batch->stopped;
    m_batch.reset();
    m_results.insert(renamed);
    m_index = std::max(0, int(m_items.size()) - 1);
    const int reason = aborted ? kAbort : kOk;
    if (failures.isEmpty()) {
        closeWithReason(reason);
        return;
    }
    // The sheet ends once the user has seen what was left as it was.
    m_ui->abortButton->setEnabled(false);
    QMessageBox *alert = showAlert(
        localized(QT_TRANSLATE_NOOP("Localizable", "Some items could not be renamed")), failures);
    // Closing waits for the alert. If the dialog has ended by then, m_closed turns this call into
    // nothing.
    connect(alert, &QDialog::finished, this, [this, reason] { closeWithReason(reason); });
}

void RenameConfirmationDialog::abortRenaming()
{
    // Closing right away would lose the worker's results, so only the flag is set here;
    // finishBatch() then ends the dialog with kAbort.
    if (m_batch) {
        // The batch ends the sheet when it has stopped.
        m_batch->stopped = true;
        return;
    }
    closeWithReason(kAbort);
}

void RenameConfirmationDialog::reject()
{
    // Escape and the close button abort; renames done so far stay done.
    abortRenaming();
}

void RenameConfirmationDialog::closeWithReason(int reason)
{
    // The first reason wins. The flag is set before done(), so code run by its finished signal
    // cannot come back in and end the dialog twice.
    if (m_closed)
        return;
    m_closed = true;
    // Fetched before done(), whose signals run other code; after that call no member is used.
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    done(reason);
    // Gone together with an alert of its own, the sheet leaves the keyboard nowhere unless
    // the window it covered asks for it (openbox keeps it on the alert's closed window).
    if (owner && owner->isVisible())
        owner->activateWindow();
}

// Returns while the alert is still open, so callers that must wait connect to its finished signal.
// The alert deletes itself on closing, and the pointer should not be kept beyond that.
QMessageBox *RenameConfirmationDialog::showAlert(
    const QString &text, const QList<FailedItem> &failures)
{
    auto *alert = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    alert->setObjectName(QStringLiteral("renameAlert"));
    setFailureList(alert, failures);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
    return alert;
}

} // namespace tarnwell
