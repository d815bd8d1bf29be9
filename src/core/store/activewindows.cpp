/*
 * Keeps the open windows' controllers as a list of shared keepers with weak pointers. An entry
 * whose controller was deleted elsewhere stays in the list until insert or remove prunes it, and
 * the queries skip such entries meanwhile, so contains, size and controllers agree with each
 * other.
 */
#include "core/store/activewindows.h"

#include <algorithm>

namespace tarnwell {

ActiveWindows::Keeper::~Keeper()
{
    if (controller)
        controller->deleteLater();
}

bool ActiveWindows::contains(const QObject *controller) const
{
    // Without the null test, a null argument would match an entry whose controller is already
    // gone.
    return controller && std::any_of(m_keepers.begin(), m_keepers.end(), [&](const auto &k) {
        return k->controller.data() == controller;
    });
}

qsizetype ActiveWindows::size() const
{
    return std::count_if(
        m_keepers.begin(), m_keepers.end(), [](const auto &k) { return !k->controller.isNull(); });
}

QList<QObject *> ActiveWindows::controllers() const
{
    QList<QObject *> live;
    for (const auto &keeper : m_keepers) {
        if (keeper->controller)
            live.append(keeper->controller.data());
    }
    return live;
}

void ActiveWindows::insert(QObject *controller)
{
    prune();
    if (!controller || contains(controller))
        return;
    m_keepers.append(std::make_shared<const Keeper>(controller));
}

void ActiveWindows::remove(const QObject *controller)
{
    m_keepers.removeIf([&](const auto &k) { return k->controller.data() == controller; });
    prune();
}

void ActiveWindows::prune()
{
    m_keepers.removeIf([](const auto &k) { return k->controller.isNull(); });
}

} // namespace tarnwell
