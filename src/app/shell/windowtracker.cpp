/*
 * Keeps a most-recent-first list of windows, fed by an application-wide event filter.
 * eventFilter() passes shown and activated windows to bringToFront(), and windowsFrontToBack()
 * reads the list, skipping destroyed and hidden ones.
 */
#include "app/shell/windowtracker.h"

#include <QApplication>
#include <QEvent>
#include <QVariant>

namespace tarnwell {

namespace {
constexpr const char *kControllerProperty = "tarnwellWindowController";
}

WindowTracker::WindowTracker(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

WindowTracker &WindowTracker::instance()
{
    // qApp owns the tracker and deletes it; the QPointer then turns null, so a later call makes a
    // new one.
    static QPointer<WindowTracker> tracker;
    if (!tracker)
        tracker = new WindowTracker(qApp);
    return *tracker;
}

QList<QWidget *> WindowTracker::windowsFrontToBack() const
{
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &window : m_order) {
        if (window && window->isVisible())
            windows.append(window.data());
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !windows.contains(window))
            windows.append(window);
    }
    return windows;
}

void WindowTracker::setController(QWidget *window, QObject *controller)
{
    window->setProperty(kControllerProperty, QVariant::fromValue(QPointer<QObject>(controller)));
}

QObject *WindowTracker::controller(const QWidget *window)
{
    const QVariant set = window->property(kControllerProperty);
    // A controller that was set but has since been destroyed gives null, not the window.
    if (set.isValid())
        return set.value<QPointer<QObject>>().data();
    return const_cast<QWidget *>(window);
}

bool WindowTracker::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::WindowActivate) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow())
            bringToFront(widget);
    }
    // False lets the event go on to its receiver.
    return false;
}

void WindowTracker::bringToFront(QWidget *window)
{
    // Removing before prepending keeps each window listed once: with A, B, C, activating C gives
    // C, A, B. Entries of destroyed windows are dropped here too.
    m_order.removeIf([window](const QPointer<QWidget> &w) { return w.isNull() || w == window; });
    m_order.prepend(window);
}

} // namespace tarnwell
