/*
 * Empties the user's trash folders and quits or relaunches the file manager, reaching the alerts,
 * the folder list and the file manager through a replaceable Environment. Construction and
 * setEnvironment both pass it through withDefaults, so the actions use its members without testing
 * them. emptyTrash keeps a fixed order: list, count, ask, empty; an error or a refusal ends it
 * there.
 */
#include "app/shell/cleaningactions.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

#include "app/shell/filemanagerbridge.h"
#include "core/platform/trashcan.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

// Fills only the members left empty, so a caller may replace one step and keep the defaults for
// the rest.
CleaningActions::Environment withDefaults(CleaningActions::Environment environment)
{
    if (!environment.trashFolders)
        environment.trashFolders = trash::userTrashFolders;
    if (!environment.confirmEmptying) {
        environment.confirmEmptying = [] {
            const auto alert = CleaningActions::makeConfirmationAlert();
            alert->exec();
            // The alert has its own buttons, so the clicked button is compared instead of the
            // value of exec. Abort or Escape gives false.
            return alert->clickedButton() == alert->defaultButton();
        };
    }
    if (!environment.showAlreadyEmpty)
        environment.showAlreadyEmpty = [] { CleaningActions::makeAlreadyEmptyAlert()->exec(); };
    if (!environment.fileManager)
        environment.fileManager = sessionFileManager();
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
    m_environment = withDefaults(std::move(environment));
}

void CleaningActions::emptyTrash()
{
    // The list is taken once, so the folders that are emptied are the same ones that were counted.
    const std::vector<QByteArray> folders = m_environment.trashFolders();
    // A failed count ends here, before any question is put to the user.
    const Result<int> count = trash::countItems(folders);
    if (!count) {
        TW_LOG_ERROR("failed to count items in trash: {}", count.error().message);
        return;
    }
    TW_LOG_DEBUG("number of items in trash: {}", *count);
    if (*count == 0) {
        m_environment.showAlreadyEmpty();
        return;
    }
    if (!m_environment.confirmEmptying())
        return;
    if (const Result<void> emptied = trash::emptyFolders(folders); !emptied)
        TW_LOG_ERROR("failed to empty trash with warning: {}", emptied.error().message);
}

void CleaningActions::killFinder(const QAction *sender)
{
    // The match is case-sensitive: an object name such as "quitFinder" gives false, while
    // "relaunchFinder" or a null sender gives true.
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
    alert->setText(
        QStringLiteral("Are you sure you want to remove the items in the Trash permanently?"));
    alert->setInformativeText(QStringLiteral("You cannot undo this action."));
    QPushButton *abort = alert->addButton(QStringLiteral("Abort"), QMessageBox::RejectRole);
    QPushButton *empty = alert->addButton(QStringLiteral("Empty Trash"), QMessageBox::AcceptRole);
    alert->setEscapeButton(abort);
    // Return empties the Trash. The default confirmEmptying also recognises consent by this
    // button, so changing the default changes what counts as a yes.
    alert->setDefaultButton(empty);
    return alert;
}

std::unique_ptr<QMessageBox> CleaningActions::makeAlreadyEmptyAlert()
{
    auto alert = std::make_unique<QMessageBox>();
    alert->setText(QStringLiteral("Trash Can is already empty."));
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    return alert;
}

} // namespace tarnwell
