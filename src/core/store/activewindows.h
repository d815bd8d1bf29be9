#pragma once
// The controllers of the open windows, compared by identity. Being here keeps a controller
// alive: the controllers have no other owner. When the last copy of the set lets one go,
// the controller is released with deleteLater(), so it is never deleted inside the handler
// that announced its window's closing. A controller deleted by someone else simply drops
// out. A window states its kind on its controller (setWindowKind), so another window can ask
// whether one of a kind is open without knowing its class. GUI thread.

#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>

namespace tarnwell {

// The kinds of window that other windows ask about; a controller that states none is other.
enum class WindowKind { other, list };

// States the kind of window that `controller` controls.
void setWindowKind(QObject *controller, WindowKind kind);
WindowKind windowKind(const QObject *controller);

class ActiveWindows {
public:
    bool contains(const QObject *controller) const;
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // True when a live controller here has stated `kind`.
    bool containsKind(WindowKind kind) const;
    // The live controllers, first announced first.
    QList<QObject *> controllers() const;

    // Nothing when `controller` is here already or null.
    void insert(QObject *controller);
    // Nothing when `controller` is not here.
    void remove(const QObject *controller);

private:
    // Shared by the copies of the set; its end releases the controller.
    struct Keeper {
        explicit Keeper(QObject *controller)
            : controller(controller)
        { }
        ~Keeper();
        Keeper(const Keeper &) = delete;
        Keeper &operator=(const Keeper &) = delete;
        QPointer<QObject> controller;
    };
    void prune();

    QList<std::shared_ptr<const Keeper>> m_keepers;
};

} // namespace tarnwell
