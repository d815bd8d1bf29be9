/*
 * Empties the Trash in steps that alternate between the work pool and the GUI thread, and passes
 * quit and relaunch requests to the file manager. emptyTrash() finds and counts on the pool,
 * counted() decides whether to tell, ask or go on, startEmptying() puts up the progress window and
 * starts the removal on the pool, and emptied() takes the window down and reports. While the
 * removal runs, the threads meet in the shared EmptyingControl: a stop flag one way, a count of
 * items done the other. m_running spans the whole run and end() clears it.
 */
#include "app/application/cleaningactions.h"

#include <algorithm>

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "app/shell/failurelist.h"
#include "app/shell/filemanagerbridge.h"
#include "core/fs/trashcan.h"
#include "core/text/localized.h"
#include "core/util/background.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

// How often the progress window reads the emptying's progress.
constexpr int kProgressIntervalMs = 50;

QList<FailedItem> leftItems(const std::vector<trash::LeftItem> &left)
{
    QList<FailedItem> items;
    for (const trash::LeftItem &item : left)
        items << FailedItem { QFile::decodeName(item.path), item.reason.message };
    return items;
}

// The left items as the log writes them, "path: reason; path: reason".
QString logged(const QList<FailedItem> &items)
{
    QStringList lines;
    for (const FailedItem &item : items)
        lines << item.name + QStringLiteral(": ") + item.reason;
    return lines.join(QStringLiteral("; "));
}

QString itemsLeftText(int left)
{
    // One item has its own text; other counts share the second, so 0 reads "0 items left".
    return left == 1 ? localized(QT_TRANSLATE_NOOP("Localizable", "1 item left"))
                     : localized(QT_TRANSLATE_NOOP("Localizable", "%1 items left")).arg(left);
}

CleaningActions::Environment withDefaults(CleaningActions::Environment environment)
{
    // Only empty members are filled in, so a caller can replace one of them and keep the rest, and
    // the methods below call them without a check.
    if (!environment.trashFolders)
        environment.trashFolders = trash::userTrashFolders;
    if (!environment.confirmEmptying) {
        // Only a click on the default button counts as consent. makeConfirmationAlert() makes that
        // the Empty Trash button, so another default there would change what this returns.
        environment.confirmEmptying = [] {
            const auto alert = CleaningActions::makeConfirmationAlert();
            alert->exec();
            return alert->clickedButton() == alert->defaultButton();
        };
    }
    if (!environment.showAlreadyEmpty)
        environment.showAlreadyEmpty = [] { CleaningActions::makeAlreadyEmptyAlert()->exec(); };
    if (!environment.fileManager)
        environment.fileManager = sessionFileManager();
    if (!environment.showLeftItems) {
        // This alert does not block as the two above do: show() returns at once and the run ends
        // while it is still open. So ownership leaves the unique_ptr and the alert deletes itself
        // on closing.
        environment.showLeftItems = [](const QList<FailedItem> &left) {
            auto *alert = CleaningActions::makeLeftItemsAlert(left).release();
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->show();
        };
    }
    return environment;
}

} // namespace

CleaningActions::CleaningActions(QObject *parent)
    : CleaningActions(Environment {}, parent)
{ }

CleaningActions::CleaningActions(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(withDefaults(std::move(environment)))
{ }

CleaningActions::~CleaningActions() = default;

void CleaningActions::setEnvironment(Environment environment)
{
    // A run under way keeps the folder finder it started with, but takes its later alerts from the
    // new environment.
    m_environment = withDefaults(std::move(environment));
}

void CleaningActions::emptyTrash()
{
    if (m_running)
        return; // one at a time: its window is up
    m_running = true;
    // The task works on its own copy of the finder, which runs on the pool and must be fit for
    // that. The QPointer is looked at only back on the GUI thread; if this object has gone by
    // then, the result is dropped.
    runInBackground([self = QPointer<CleaningActions>(this), find = m_environment.trashFolders] {
        const std::vector<QByteArray> folders = find();
        const trash::ItemCount count = trash::countItems(folders);
        runOnMainThread([self, folders, count] {
            if (self)
                self->counted(folders, count);
        });
    });
}

void CleaningActions::counted(const std::vector<QByteArray> &folders, const trash::ItemCount &count)
{
    // The folders that can be read are counted and emptied whatever the others hold.
    if (!count.ok())
        TW_LOG_ERROR("failed to count items in trash: {}", logged(leftItems(count.unreadable)));
    TW_LOG_DEBUG("number of items in trash: {}", count.items);
    if (count.items == 0) {
        // Unreadable folders may hold items: the Trash is not known to be empty.
        if (count.ok())
            m_environment.showAlreadyEmpty();
        else
            m_environment.showLeftItems(leftItems(count.unreadable));
        // Each early return needs end(): with m_running left set, later calls of emptyTrash()
        // would do nothing.
        end();
        return;
    }
    if (!m_environment.confirmEmptying()) {
        end();
        return;
    }
    startEmptying(folders, count.items);
}

void CleaningActions::startEmptying(const std::vector<QByteArray> &folders, int count)
{
    m_count = count;
    // A fresh control for each run, so an earlier run's stop flag cannot end this one. The pool
    // task and the cancel handler hold it too, so it outlives this object if they need it.
    m_control = std::make_shared<trash::EmptyingControl>();
    m_progress
        = new QProgressDialog(localized(QT_TRANSLATE_NOOP("Localizable", "Emptying the Trash: %1"))
                                  .arg(itemsLeftText(count)),
            localized(QT_TRANSLATE_NOOP("Localizable", "Abort")), 0, count);
    m_progress->setWindowTitle(localized(QT_TRANSLATE_NOOP("Localizable", "Empty Trash")));
    // On reaching its maximum the dialog would otherwise reset and hide itself. Here emptied()
    // takes it down, once the removal has returned.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(300);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, [control = m_control, this] {
        control->stop = true;
        if (m_progress)
            m_progress->setLabelText(localized(QT_TRANSLATE_NOOP("Localizable", "Stopping…")));
    });
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(kProgressIntervalMs);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        // After a stop request the ticks change nothing, so that they do not write over the
        // stopping text.
        if (!m_progress || !m_control || m_control->stop)
            return;
        // The cap keeps bar and text in range: with m_count 10, 3 done leaves 7, and 12 done would
        // leave 0 rather than -2.
        const int done = std::min(m_control->itemsDone.load(), m_count);
        m_progress->setValue(done);
        m_progress->setLabelText(
            localized(QT_TRANSLATE_NOOP("Localizable", "Emptying the Trash: %1"))
                .arg(itemsLeftText(m_count - done)));
    });
    m_progressTimer->start();
    runInBackground([self = QPointer<CleaningActions>(this), folders, control = m_control] {
        const trash::EmptyingOutcome outcome = trash::emptyFolders(folders, control.get());
        runOnMainThread([self, outcome] {
            if (self)
                self->emptied(outcome);
        });
    });
}

void CleaningActions::emptied(const trash::EmptyingOutcome &outcome)
{
    delete m_progressTimer;
    m_progressTimer = nullptr;
    if (m_progress)
        m_progress->deleteLater();
    m_progress = nullptr;
    if (outcome.stopped)
        TW_LOG_INFO(
            "emptying the trash stopped. items left={}", m_count - m_control->itemsDone.load());
    if (!outcome.ok()) {
        const QList<FailedItem> left = leftItems(outcome.left);
        TW_LOG_ERROR("failed to empty trash with warning: {}", logged(left));
        m_environment.showLeftItems(left);
    }
    // Let go only here, because the log line above still reads its itemsDone.
    m_control.reset();
    end();
}

QProgressDialog *CleaningActions::progressWindow() const { return m_progress.data(); }

void CleaningActions::end()
{
    // Cleared before the signal, so that a slot connected to it can start the next emptying
    // straight away.
    m_running = false;
    Q_EMIT emptyTrashEnded();
}

void CleaningActions::killFinder(const QAction *sender)
{
    // The match is case-sensitive: a sender named "quitFinder" gives false, one named "Quit" gives
    // true.
    const bool relaunch = !sender || !sender->objectName().contains(QLatin1String("quit"));
    m_environment.fileManager->quit(relaunch, [](Result<void> outcome) {
        // "finder" stands for the session's file manager; the text stays word for word for
        // log readers.
        if (!outcome)
            TW_LOG_ERROR("failed to restart finder. {}", outcome.error().message);
    });
}

std::unique_ptr<QMessageBox> CleaningActions::makeConfirmationAlert()
{
    auto alert = std::make_unique<QMessageBox>();
    alert->setIcon(QMessageBox::Critical);
    alert->setText(localized(QT_TRANSLATE_NOOP(
        "Localizable", "Are you sure you want to remove the items in the Trash permanently?")));
    alert->setInformativeText(
        localized(QT_TRANSLATE_NOOP("Localizable", "You cannot undo this action.")));
    QPushButton *abort = alert->addButton(
        localized(QT_TRANSLATE_NOOP("Localizable", "Abort")), QMessageBox::RejectRole);
    QPushButton *empty = alert->addButton(
        localized(QT_TRANSLATE_NOOP("Localizable", "Empty Trash")), QMessageBox::AcceptRole);
    // Escape answers Abort, while Return presses the default button and goes on with the emptying.
    alert->setEscapeButton(abort);
    alert->setDefaultButton(empty);
    return alert;
}

std::unique_ptr<QMessageBox> CleaningActions::makeAlreadyEmptyAlert()
{
    auto alert = std::make_unique<QMessageBox>();
    alert->setText(localized(QT_TRANSLATE_NOOP("Localizable", "Trash Can is already empty.")));
    alert->addButton(localized(QT_TRANSLATE_NOOP("Localizable", "OK")), QMessageBox::AcceptRole);
    return alert;
}

std::unique_ptr<QMessageBox> CleaningActions::makeLeftItemsAlert(const QList<FailedItem> &left)
{
    auto alert = std::make_unique<QMessageBox>();
    alert->setIcon(QMessageBox::Warning);
    alert->setText(
        localized(QT_TRANSLATE_NOOP("Localizable", "Some items were left in the Trash.")));
    setFailureList(alert.get(), left);
    alert->addButton(localized(QT_TRANSLATE_NOOP("Localizable", "OK")), QMessageBox::AcceptRole);
    return alert;
}

} // namespace tarnwell
