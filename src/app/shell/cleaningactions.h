#pragma once
// The cleaning menu's actions: emptying the Trash (every trash folder of the user, after a
// confirmation; an empty Trash only says so) and quitting or relaunching the file manager.
// A sender whose object name contains "quit" only quits it; any other sender, or none,
// relaunches it. Failures are logged, nothing else is shown. GUI thread; the Trash is
// counted and emptied there, so the program waits while it goes.

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QObject>

class QAction;
class QMessageBox;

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

private:
    Environment m_environment;
};

} // namespace tarnwell
