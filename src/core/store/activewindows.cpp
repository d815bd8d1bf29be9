/*
 * Keeps window controllers alive through shared Keepers, whose guarded pointers turn null when a
 * controller is deleted elsewhere. Queries skip such cleared entries, and insert and remove sweep
 * them out.
 */
#include "core/store/activewindows.h"

#include <algorithm>

#include <QVariant>

namespace tarnwell {

namespace {

// A dynamic property: the controllers are windows of the app layer, unknown here.
constexpr const char *kWindowKindProperty = "tarnwellWindowKind";

} // namespace

void setWindowKind(QObject *controller, WindowKind kind)
{
    controller->setProperty(kWindowKindProperty, static_cast<int>(kind));
}

WindowKind windowKind(const QObject *controller)
{
    const QVariant kind = controller->property(kWindowKindProperty);
    // A controller that never stated a kind yields an invalid variant, read as other.
    return kind.isValid() ? static_cast<WindowKind>(kind.toInt()) : WindowKind::other;
}

ActiveWindows::Keeper::~Keeper()
{
    // The null test avoids touching a controller that is already gone.
    if (controller)
        controller->deleteLater();
}

bool ActiveWindows::contains(const QObject *controller) const
{
    // Null is refused first, because it would equal the pointer of a cleared keeper.
    return controller && std::any_of(m_keepers.begin(), m_keepers.end(), [&](const auto &k) {
        return k->controller.data() == controller;
    });
}

qsizetype ActiveWindows::size() const
{
    return std::count_if(
        m_keepers.begin(), m_keepers.end(), [](const auto &k) { return !k->controller.isNull(); });
}

bool ActiveWindows::containsKind(WindowKind kind) const
{
    return std::any_of(m_keepers.begin(), m_keepers.end(),
        [&](const auto &k) { return k->controller && windowKind(k->controller.data()) == kind; });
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
    // One keeper per controller: a second would schedule deletion when it ended, even while the
    // first remained.
    if (!controller || contains(controller))
        return;
    m_keepers.append(std::make_shared<const Keeper>(controller));
}

void ActiveWindows::remove(const QObject *controller)
{
    // Drops this set's share only; a copy still holding the keeper keeps the controller alive.
    m_keepers.removeIf([&](const auto &k) { return k->controller.data() == controller; });
    prune();
}

void ActiveWindows::prune()
{
    m_keepers.removeIf([](const auto &k) { return k->controller.isNull(); });
}

} // namespace tarnwell
