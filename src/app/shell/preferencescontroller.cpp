/*
 * Runs the preferences window: a pop-up picks one of three panes, and the two buttons act on the
 * pane that is active. Construction loads the interface, gives the panes one shared UserDefaults
 * and then connects the controls. A choice travels from the pop-up to the hidden tabs, whose
 * change signal updates m_activePane. Opening and closing are announced to the application store,
 * if there is one.
 */
#include "app/shell/preferencescontroller.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "app/shell/advancedpreferencecontroller.h"
#include "app/shell/dropkeyspreferencecontroller.h"
#include "app/shell/generalpreferencecontroller.h"
#include "core/platform/userdefaults.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/text/localized.h"
#include "core/util/log.h"

#include "ui_PreferencesController.h"

namespace tarnwell {

namespace {

void announce(const ApplicationEvents &event)
{
    if (ApplicationStore *store = applicationStore())
        store->fire(event);
}

// On the screen of the window the user was in, else the primary one. A window given no
// position is put wherever the window manager finds room, often a corner.
void centreOnScreen(QWidget *window)
{
    // Read before the new window is shown, while the active window is still the one the user
    // worked in; showPreferences() therefore centres first and shows afterwards.
    const QWidget *active = QApplication::activeWindow();
    const QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The size must be settled before the offset is taken from it. For an area of 1920 by 1080 at
    // the origin the centre is (959, 539), so a 600 by 400 window moves to (659, 339).
    window->adjustSize();
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

} // namespace

// Qt::Window keeps this a separate window even with a parent. A null `defaults` is replaced by a
// new UserDefaults, so the panes always get an object.
PreferencesController::PreferencesController(
    std::shared_ptr<UserDefaults> defaults, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ui(std::make_unique<Ui::PreferencesController>())
    , m_defaults(defaults ? std::move(defaults) : std::make_shared<UserDefaults>())
{
    windowDidLoad();
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the generated
// header is included above.
PreferencesController::~PreferencesController() = default;

// Makes a new window at each call, without a parent, so no Qt parent deletes it.
PreferencesController *PreferencesController::showPreferences(
    std::shared_ptr<UserDefaults> defaults)
{
    auto *controller = new PreferencesController(std::move(defaults));
    announce(ApplicationEvents::windowOpened(controller));
    centreOnScreen(controller);
    controller->show();
    controller->raise();
    controller->activateWindow();
    return controller;
}

void PreferencesController::windowDidLoad()
{
    // Creates the controls, so it has to come before every use of m_ui's members below.
    m_ui->setupUi(this);
    setWindowTitle(localized(QT_TRANSLATE_NOOP("Localizable", "Preferences")));

    m_tabContainer = m_ui->tabContainer;
    m_general = m_ui->general;
    m_dropKeys = m_ui->dropKeys;
    m_advanced = m_ui->advanced;
    // The sections pop-up chooses the pane; the tabs themselves are not shown.
    m_tabContainer->tabBar()->hide();
    m_tabContainer->setDocumentMode(true);

    // The casts give the list a single element type. Each pane has its settings before its
    // viewDidLoad() runs.
    for (PreferencesPaneView *pane : { static_cast<PreferencesPaneView *>(m_general),
             static_cast<PreferencesPaneView *>(m_dropKeys),
             static_cast<PreferencesPaneView *>(m_advanced) }) {
        pane->setUserDefaults(m_defaults);
        pane->viewDidLoad();
    }

    // `activated` is sent for the user's choices only; setting the pop-up from code would not
    // switch the pane.
    connect(m_ui->sections, &QComboBox::activated, this, &PreferencesController::sectionSelected);
    connect(m_tabContainer, &QTabWidget::currentChanged, this, &PreferencesController::tabSelected);
    connect(
        m_ui->useDefaultsButton, &QPushButton::clicked, this, &PreferencesController::useDefaults);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &PreferencesController::saveChanges);

    // No tab change has been signalled yet, so the first pane is set by hand; the interface file
    // has to start on the general tab to match.
    m_activePane = m_general;
    announce(ApplicationEvents::windowOpened(this));
}

// Positions are passed on unchanged, so the pop-up's entries must stand in the same order as the
// tabs.
void PreferencesController::sectionSelected(int index) { m_tabContainer->setCurrentIndex(index); }

void PreferencesController::tabSelected(int index)
{
    // QTabWidget reports -1 when it has no current tab.
    if (index < 0)
        return;
    // Designer's mnemonic marker is not part of the label.
    const QString label = m_tabContainer->tabText(index).remove(u'&').toLower();
    // Panes are matched by label, not position: "Drop &Keys" becomes "drop keys". A label matching
    // none of the three leaves the active pane as it was, so renaming a tab means changing it here
    // too.
    if (label == QStringLiteral("general"))
        m_activePane = m_general;
    else if (label == QStringLiteral("drop keys"))
        m_activePane = m_dropKeys;
    else if (label == QStringLiteral("advanced"))
        m_activePane = m_advanced;
}

void PreferencesController::useDefaults()
{
    if (m_activePane)
        m_activePane->applyDefaults();
}

// Saves the active pane only. On failure the window stays open under the alert, so the user can
// try again; on success close() leads to closeEvent() and its announcement.
void PreferencesController::saveChanges()
{
    if (!m_activePane)
        return;
    if (const auto error = m_activePane->save()) {
        TW_LOG_ERROR(
            "failed to save setting. pane={} error={}", m_activePane->name(), error->message);
        showSaveFailure();
        return;
    }
    close();
}

void PreferencesController::closeEvent(QCloseEvent *event)
{
    // Whichever way the window closes, the application lets go of it.
    QWidget::closeEvent(event);
    // The base class decides first; a refused close leaves the window open and must not be
    // announced.
    if (event->isAccepted())
        announce(ApplicationEvents::windowClosed(this));
}

// open() returns at once, and the alert blocks only this window. It deletes itself when closed, so
// repeated failures do not pile up alerts under the window.
void PreferencesController::showSaveFailure()
{
    auto *alert = new QMessageBox(QMessageBox::Critical, windowTitle(),
        localized(QT_TRANSLATE_NOOP("Localizable", "Failed to save preferences")), QMessageBox::Ok,
        this);
    alert->setObjectName(QStringLiteral("saveFailureAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->button(QMessageBox::Ok)->setText(localized(QT_TRANSLATE_NOOP("Localizable", "OK")));
    alert->open();
}

} // namespace tarnwell
