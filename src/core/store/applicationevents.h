#pragma once
// Events of the application-wide store: a window's controller announcing that its window
// opened or closed, and items renamed (old to new path) for the windows that show them. The
// controller is held weakly: an event reduced after its controller has gone names none.
// Made and read on the GUI thread (the controller pointer); the rename map on any thread.

#include <QObject>
#include <QPointer>

#include "core/fs/pathmap.h"
#include "core/store/event.h"

namespace tarnwell {

class ApplicationEvents final : public Event {
public:
    enum class Case { windowOpened, windowClosed, itemsRenamed };

    static ApplicationEvents windowOpened(QObject *controller);
    static ApplicationEvents windowClosed(QObject *controller);
    static ApplicationEvents itemsRenamed(PathMap items);

    Case kind() const { return m_kind; }
    // The controller of windowOpened and windowClosed; null for itemsRenamed or once gone.
    QObject *controller() const { return m_controller.data(); }
    // The renames of itemsRenamed; empty otherwise.
    const PathMap &items() const { return m_items; }

private:
    ApplicationEvents(Case kind, QObject *controller, PathMap items);

    Case m_kind;
    QPointer<QObject> m_controller;
    PathMap m_items;
};

} // namespace tarnwell
