#include "app/info/infowindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

#include "app/info/basicinfopane.h"
#include "app/info/buttonbarcontroller.h"
#include "app/info/finderattributescontroller.h"
#include "app/info/flagattributescontroller.h"
#include "app/info/infowindowevents.h"
#include "app/info/infowindowtoolbarcontroller.h"
#include "app/info/permissionspane.h"
#include "app/shell/failurelist.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "core/util/log.h"
#include "ui_FileInfoWindow.h"

namespace tarnwell {

InfoWindow::InfoWindow(std::shared_ptr<Executor> executor, QWidget *parent)
    : ControllerWindow(parent)
    , m_ui(std::make_unique<Ui::FileInfoWindow>())
    , m_core(InfoWindowState(), std::move(executor))
{
    m_ui->setupUi(this);
    installMenuBar();
    // The store's own middleware; it goes with the store.
    info::followDisplayedItem(m_core);
    info::logFailures(m_core);
    // A failed apply keeps its edits and their marks; the user also learns why.
    m_core.addMiddleware([self = QPointer<InfoWindow>(this)](
                             const Event &event, const InfoWindowState &state) {
        const auto *failed = event.as<info::ChangesFailed>();
        if (!failed)
            return;
        const auto item = state.displayedPath();
        QMetaObject::invokeMethod(
            self,
            [self, item = item ? item->displayName() : QString(), reason = failed->error.message] {
                if (self)
                    self->showApplyFailure(item, reason);
            },
            Qt::QueuedConnection);
    });

    InfoWindowToolbarController *toolbar = m_ui->toolbar;
    toolbar->setWindow(this);
    toolbar->setCopyAttributeMenu(m_ui->copyAttributeMenu);
    toolbar->setListViewMenu(m_ui->listViewMenu);
    // The two menu buttons have no action of their own: a click opens the menu.
    for (QMenu *menu : { m_ui->listViewMenu, m_ui->copyAttributeMenu }) {
        if (auto *button
            = qobject_cast<QToolButton *>(toolbar->widgetForAction(menu->menuAction())))
            button->setPopupMode(QToolButton::InstantPopup);
    }
}

// A window deleted without closing leaves no middleware behind: the remover goes with it.
InfoWindow::~InfoWindow() { m_core.state().work.close(); }

BasicInfoPane *InfoWindow::basic() const { return m_ui->basic; }
ButtonBarController *InfoWindow::buttons() const { return m_ui->buttons; }
FlagAttributesController *InfoWindow::flags() const { return m_ui->flags; }
FinderAttributesController *InfoWindow::finder() const { return m_ui->finder; }
InfoWindowToolbarController *InfoWindow::toolbar() const { return m_ui->toolbar; }
PermissionsPane *InfoWindow::permissions() const { return m_ui->permissions; }

void InfoWindow::windowDidLoad()
{
    TW_LOG_VERBOSE("info window did load");
    if (ApplicationStore *app = applicationStore()) {
        app->fire(ApplicationEvents::windowOpened(this));
        m_globalObserver = relayRenames(*app, m_core.sink());
    } else {
        TW_LOG_ERROR("info window loaded without an application store");
    }
    m_core.fire(info::WindowLoaded(this));

    m_ui->basic->window
        = [self = QPointer<InfoWindow>(this)]() -> QWidget * { return self.data(); };
    // Each pane draws the displayed item as it subscribes, in this order.
    m_ui->basic->attach(m_core);
    m_ui->buttons->attach(m_core);
    m_ui->flags->attach(m_core);
    m_ui->finder->attach(m_core);
    m_ui->toolbar->attach(m_core);
    m_ui->permissions->attach(m_core);
}

void InfoWindow::windowWillClose()
{
    // Nothing the closed window asked for runs any more: no write, no sheet, no copy.
    m_core.state().work.close();
    // A closed window waits for no walk, so one nobody else waits for ends at once.
    m_ui->basic->stopWalks();
    m_ui->toolbar->stopWalks();
    if (ApplicationStore *app = applicationStore())
        app->fire(ApplicationEvents::windowClosed(this));
    m_globalObserver.release();
}

void InfoWindow::showApplyFailure(const QString &item, const QString &reason)
{
    auto *box = new QMessageBox(QMessageBox::Warning,
        localized(QT_TRANSLATE_NOOP("Localizable", "Changes Not Saved")), QString(),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("applyFailureAlert"));
    const int width = alertLineWidth(box);
    const QString name = fitted(box, item, width / 2);
    box->setText(
        localized(QT_TRANSLATE_NOOP("Localizable", "The changes to “%1” could not be saved."))
            .arg(name));
    box->setInformativeText(fitted(box, reason, width));
    // What was elided stays whole in the details.
    if (name != plaintext::isolated(item) || box->informativeText() != plaintext::isolated(reason))
        box->setDetailedText(plaintext::isolated(item) + u'\n' + plaintext::isolated(reason));
    showPlainText(box);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void InfoWindow::keyPressEvent(QKeyEvent *event)
{
    // Control stands in for Command.
    if (event->key() == Qt::Key_W && (event->modifiers() & Qt::ControlModifier)) {
        close();
        return;
    }
    ControllerWindow::keyPressEvent(event);
}

} // namespace tarnwell
