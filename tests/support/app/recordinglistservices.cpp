#include "support/app/recordinglistservices.h"

#include <QStringList>

#include "core/fs/trash.h"
#include "support/isolates.h"

namespace tarnwell::test {

void RecordingListServices::chooseItems(const QString &title, bool allowDirectories,
    bool allowFiles, std::function<void(const QList<Path> &)> callback)
{
    // Copied under the lock but used after it is released: the callback may call back into this
    // recorder, and the mutex is not recursive.
    QList<Path> choice;
    {
        std::lock_guard guard(m_lock);
        m_panels.push_back({ allowDirectories, allowFiles, title });
        choice = m_choice;
    }
    if (!choice.isEmpty())
        callback(choice);
}

void RecordingListServices::showWarning(
    QWidget *window, const QString &message, const QList<FailedItem> &failures)
{
    QStringList lines;
    for (const FailedItem &failure : failures)
        lines << test::withoutIsolates(failure.name + QStringLiteral(": ") + failure.reason);
    std::lock_guard guard(m_lock);
    m_warnings.append(
        lines.isEmpty() ? message : message + QStringLiteral("\n\n") + lines.join(u'\n'));
    m_warningWindows.push_back(window);
}

void RecordingListServices::copyText(const QString &text)
{
    std::lock_guard guard(m_lock);
    m_copied.append(text);
}

Result<Path> RecordingListServices::moveToTrash(const Path &item)
{
    {
        std::lock_guard guard(m_lock);
        // Only this check needs the lock; the real move runs outside it, so file work does not
        // hold up other calls.
        if (m_trashError)
            return *m_trashError;
    }
    return trash::moveToTrash(item);
}

void RecordingListServices::setChoice(QList<Path> choice)
{
    std::lock_guard guard(m_lock);
    m_choice = std::move(choice);
}

void RecordingListServices::setTrashError(std::optional<Error> error)
{
    std::lock_guard guard(m_lock);
    m_trashError = std::move(error);
}

std::vector<PanelRequest> RecordingListServices::panels() const
{
    std::lock_guard guard(m_lock);
    return m_panels;
}

QStringList RecordingListServices::warnings() const
{
    std::lock_guard guard(m_lock);
    return m_warnings;
}

std::vector<QWidget *> RecordingListServices::warningWindows() const
{
    std::lock_guard guard(m_lock);
    return m_warningWindows;
}

QStringList RecordingListServices::copied() const
{
    std::lock_guard guard(m_lock);
    return m_copied;
}

ScopedRecordingListServices::ScopedRecordingListServices()
    : m_recorder(std::make_shared<RecordingListServices>())
    , m_previous(listwindow::ListWindowServices::installed())
{
    // The initialiser list has already saved the installed services, which this call replaces.
    listwindow::ListWindowServices::install(m_recorder);
}

ScopedRecordingListServices::~ScopedRecordingListServices()
{
    listwindow::ListWindowServices::install(m_previous);
}

} // namespace tarnwell::test
