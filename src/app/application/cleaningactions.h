#pragma once
// The cleaning menu's actions: emptying the Trash (every trash folder of the user, after a
// confirmation; an empty Trash only says so) and quitting or relaunching the file manager.
// A sender whose object name contains "quit" only quits it; any other sender, or none,
// relaunches it. Failures are logged. GUI thread; the Trash is counted and emptied on the
// work pool while a progress window shows the items left and can stop the emptying, which
// leaves the rest in the Trash. What emptying had to leave (a trash folder that cannot be
// read, a mounted file system, an entry that would not go) is logged and listed in an alert;
// the folders that can be read are counted and emptied all the same.

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "app/shell/failurelist.h"
#include "core/fs/trashcan.h"
#include "core/util/result.h"

class QAction;
class QMessageBox;
class QProgressDialog;
class QTimer;

namespace tarnwell {

class FileManagerBridge;

class CleaningActions : public QObject {
    Q_OBJECT
public:
    // What the actions work with; the defaults are the user's trash folders, modal alerts
    // and the session's file manager.
    struct Environment {
        std::function<std::vector<QByteArray>()> trashFolders;
        std::function<bool()> confirmEmptying; // true to go on
        std::function<void()> showAlreadyEmpty;
        std::shared_ptr<FileManagerBridge> fileManager;
        // The trash folders and entries that emptying left, each with its reason.
        std::function<void(const QList<FailedItem> &)> showLeftItems;
    };

    explicit CleaningActions(QObject *parent = nullptr);
    CleaningActions(Environment environment, QObject *parent = nullptr);
    ~CleaningActions() override;

    void setEnvironment(Environment environment);

    void emptyTrash();
    void killFinder(const QAction *sender);

    // The default alerts, not yet shown.
    static std::unique_ptr<QMessageBox> makeConfirmationAlert();
    static std::unique_ptr<QMessageBox> makeAlreadyEmptyAlert();
    static std::unique_ptr<QMessageBox> makeLeftItemsAlert(const QList<FailedItem> &left);

    // The progress window of the emptying under way, if any.
    QProgressDialog *progressWindow() const;

Q_SIGNALS:
    // An Empty Trash has run to its end, whichever way it ended.
    void emptyTrashEnded();

private:
    void counted(const std::vector<QByteArray> &folders, const trash::ItemCount &count);
    void startEmptying(const std::vector<QByteArray> &folders, int count);
    void emptied(const trash::EmptyingOutcome &outcome);
    void end();

    Environment m_environment;
    bool m_running = false;
    QPointer<QProgressDialog> m_progress;
    QTimer *m_progressTimer = nullptr;
    std::shared_ptr<trash::EmptyingControl> m_control;
    int m_count = 0;
};

} // namespace tarnwell
