#pragma once
// List-window services for tests, installed for their lifetime (the previous ones come back
// afterwards). Panels answer at once with `choice` (nothing when it is empty, as a cancelled
// panel does) on the calling thread; warnings and clipboard text are recorded; the Trash is
// the real one (under the test's XDG_DATA_HOME) unless `trashError` is set. Thread-safe.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/list/listwindowservices.h"

namespace tarnwell::test {

struct PanelRequest {
    bool allowDirectories;
    bool allowFiles;
    QString title;
};

class RecordingListServices : public listwindow::ListWindowServices {
public:
    void chooseItems(const QString &title, bool allowDirectories, bool allowFiles,
        std::function<void(const QList<Path> &)> callback) override;
    void showWarning(
        QWidget *window, const QString &message, const QList<FailedItem> &failures) override;
    void copyText(const QString &text) override;
    Result<Path> moveToTrash(const Path &item) override;

    void setChoice(QList<Path> choice);
    void setTrashError(std::optional<Error> error);

    std::vector<PanelRequest> panels() const;
    // Messages of the warnings shown, each followed by a blank line and a "name: reason" line
    // per failure listed (without the isolates around names), and the windows they were shown
    // on.
    QStringList warnings() const;
    std::vector<QWidget *> warningWindows() const;
    QStringList copied() const;

private:
    mutable std::mutex m_lock;
    QList<Path> m_choice;
    std::optional<Error> m_trashError;
    std::vector<PanelRequest> m_panels;
    QStringList m_warnings;
    std::vector<QWidget *> m_warningWindows;
    QStringList m_copied;
};

class ScopedRecordingListServices {
public:
    ScopedRecordingListServices();
    ~ScopedRecordingListServices();
    ScopedRecordingListServices(const ScopedRecordingListServices &) = delete;
    ScopedRecordingListServices &operator=(const ScopedRecordingListServices &) = delete;

    RecordingListServices &operator*() const { return *m_recorder; }
    RecordingListServices *operator->() const { return m_recorder.get(); }

private:
    std::shared_ptr<RecordingListServices> m_recorder;
    std::shared_ptr<listwindow::ListWindowServices> m_previous;
};

} // namespace tarnwell::test
