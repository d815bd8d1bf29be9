#pragma once
// The controllers of the open windows, compared by identity. Being here keeps a controller
// alive: the controllers have no other owner. When the last copy of the set lets one go,
// the controller is released with deleteLater(), so it is never deleted inside the handler
// that announced its window's closing. A controller deleted by someone else simply drops
// out. GUI thread.

#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>

namespace tarnwell {

class ActiveWindows {
public:
    bool contains(const QObject *controller) const;
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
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
