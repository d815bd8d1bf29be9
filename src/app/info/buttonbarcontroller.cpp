/*
 * Turns the window state into the look of the bar, and clicks into events or commands fired at the
 * store; no click handler edits the widgets itself. The bar changes only through redraw, which
 * attach subscribes to the store. Closing always passes through the cancel button: its own click
 * closes the window, and both SaveAndClose and the redraw for a window without a displayed item
 * click it from code. Until a store is set, the actions that would fire something do nothing,
 * while the cancel button still works.
 */
#include "app/info/buttonbarcontroller.h"

#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVariant>

#include "app/info/infowindowevents.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "ui_ButtonBarController.h"

namespace tarnwell {

namespace {

// The path an entry of the picker stands for; none when it holds anything else.
const Path *representedPath(const QVariant &object)
{
    // The exact type is checked first because the cast below is unchecked. The pointer returned
    // points into the variant, so it is valid only while the caller keeps that variant alive and
    // unchanged.
    if (object.metaType() != QMetaType::fromType<Path>())
        return nullptr;
    return static_cast<const Path *>(object.constData());
}

} // namespace

void ButtonBarController::SaveAndClose::execute(
    const InfoWindowState &state, InfoWindowStore &store) const
{
    // The callback may run after the window has gone, so it holds a guarded pointer, which turns
    // null when the button is destroyed, and not the command or a raw pointer.
    const QPointer<QPushButton> button = closeButton;
    const auto click = [button](bool written) {
        if (written && button)
            button->click();
    };
    if (!state.displayedPath()) {
        // Nothing to write; the window closes all the same.
        if (button)
            QMetaObject::invokeMethod(
                button, [click] { click(true); }, Qt::QueuedConnection);
        return;
    }
    info::AcceptChanges(click).execute(state, store);
}

ButtonBarController::ButtonBarController(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ButtonBarController>())
{
    m_ui->setupUi(this);
    connect(
        m_ui->filePicker, &QComboBox::activated, this, &ButtonBarController::changeSelectedPath);
    connect(m_ui->revertButton, &QPushButton::clicked, this, &ButtonBarController::revertChanges);
    connect(m_ui->applyButton, &QPushButton::clicked, this,
        &ButtonBarController::applyChangesForCurrentPath);
    connect(
        m_ui->saveAndCloseButton, &QPushButton::clicked, this, &ButtonBarController::saveAndClose);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { window()->close(); });
}

ButtonBarController::~ButtonBarController() = default;

void ButtonBarController::attach(InfoWindowStore &store)
{
    setReactor(&store);
    store.subscribe(this, [this](const InfoWindowState &state) { redraw(state); });
}

void ButtonBarController::clickCancelLater()
{
    // Several redraws may arrive before the event loop runs the queued click; they share that one
    // click.
    if (m_closeQueued)
        return;
    m_closeQueued = true;
    // Not inside the store's notification: closing may release the window and its store.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the click, as the click may take the bar with it, and no member may
            // be touched after that. If the window stays open, a later redraw can queue another
            // click.
            m_closeQueued = false;
            m_ui->cancelButton->click();
        },
        Qt::QueuedConnection);
}

void ButtonBarController::redraw(const InfoWindowState &state)
{
    // The widgets keep what they last showed, since the bar is about to close.
    if (state.displayed < 0) {
        clickCancelLater();
        return;
    }

    const bool pending = !state.changes.isEmpty();
    for (QPushButton *button : { m_ui->applyButton, m_ui->saveAndCloseButton, m_ui->revertButton })
        button->setVisible(pending);
    m_ui->cancelButton->setText(pending ? localized(QT_TRANSLATE_NOOP("Localizable", "Cancel"))
                                        : localized(QT_TRANSLATE_NOOP("Localizable", "Close")));

    // A copy of a folder's size that waits for its walk says so until it is made.
    m_ui->pendingCopyLabel->setVisible(state.pendingSizeCopy.has_value());
    if (state.pendingSizeCopy)
        m_ui->pendingCopyLabel->setText(
            localized(QT_TRANSLATE_NOOP(
                          "Localizable", "The size of “%1” is copied once it has been measured."))
                .arg(plaintext::isolated(state.pendingSizeCopy->displayName())));

    QComboBox *picker = m_ui->filePicker;
    // Refilling changes the current index; blocked signals keep that from reaching listeners as
    // though the user had chosen an item.
    const QSignalBlocker block(picker);
    picker->setVisible(state.paths.size() >= 2);
    picker->clear();
    for (const Path &path : state.paths)
        picker->addItem(plaintext::visible(path.displayName()), QVariant::fromValue(path));
    // With three paths, displayed 1 selects the second entry; an index of 3 or more selects
    // nothing.
    picker->setCurrentIndex(state.displayed < picker->count() ? int(state.displayed) : -1);
}

void ButtonBarController::changeSelectedPath(int index)
{
    if (!m_reactor || index < 0)
        return;
    // A local copy of the entry's data, so the path stays valid even if firing the event redraws
    // the bar and clears the picker.
    const QVariant object = m_ui->filePicker->itemData(index);
    if (const Path *path = representedPath(object))
        m_reactor->fire(info::SelectedPathUpdated(*path));
}

void ButtonBarController::revertChanges()
{
    if (m_reactor)
        m_reactor->fire(info::StateReset());
}

void ButtonBarController::applyChangesForCurrentPath()
{
    if (m_reactor)
        m_reactor->fire(CommandPtr<InfoWindowState>(std::make_shared<const info::AcceptChanges>()));
}

void ButtonBarController::saveAndClose()
{
    if (m_reactor)
        m_reactor->fire(
            CommandPtr<InfoWindowState>(std::make_shared<const SaveAndClose>(m_ui->cancelButton)));
}

QPushButton *ButtonBarController::applyButton() const { return m_ui->applyButton; }
QPushButton *ButtonBarController::revertButton() const { return m_ui->revertButton; }
QPushButton *ButtonBarController::cancelButton() const { return m_ui->cancelButton; }
QPushButton *ButtonBarController::saveAndCloseButton() const { return m_ui->saveAndCloseButton; }
QComboBox *ButtonBarController::filePicker() const { return m_ui->filePicker; }
QLabel *ButtonBarController::pendingCopyLabel() const { return m_ui->pendingCopyLabel; }

} // namespace tarnwell
