/*
 * Converts between the settings' bits and Qt's modifiers, and lists or names the held keys, all by
 * walking one table. A new flag therefore needs one row there, and the row order sets the order of
 * flags() and description().
 */
#include "app/shell/modifierkeys.h"

#include <QStringList>

namespace tarnwell {

namespace {
struct Mapping {
    ModifierKeys::Flag flag;
    Qt::KeyboardModifier qt;
    const char *name;
};
// In iteration order.
constexpr Mapping kMappings[] = {
    { ModifierKeys::option, Qt::AltModifier, "option" },
    { ModifierKeys::control, Qt::MetaModifier, "control" },
    { ModifierKeys::command, Qt::ControlModifier, "command" },
    { ModifierKeys::shift, Qt::ShiftModifier, "shift" },
};
} // namespace

ModifierKeys ModifierKeys::fromQt(Qt::KeyboardModifiers modifiers)
{
    // Ctrl+Shift gives command | shift, that is 1 | 4 = 5.
    ModifierKeys keys;
    for (const auto &m : kMappings) {
        if (modifiers.testFlag(m.qt))
            keys = keys | m.flag;
    }
    return keys;
}

Qt::KeyboardModifiers ModifierKeys::toQt() const
{
    // Bits without a row are dropped: raw 21 (16 + 4 + 1) gives Ctrl+Shift, which reads back as 5.
    Qt::KeyboardModifiers out;
    for (const auto &m : kMappings) {
        if (contains(m.flag))
            out |= m.qt;
    }
    return out;
}

std::vector<ModifierKeys> ModifierKeys::flags() const
{
    std::vector<ModifierKeys> out;
    for (const auto &m : kMappings) {
        if (contains(m.flag))
            out.push_back(m.flag);
    }
    return out;
}

// An empty set gives "[]".
QString ModifierKeys::description() const
{
    QStringList names;
    for (const auto &m : kMappings) {
        if (contains(m.flag))
            names << QLatin1String(m.name);
    }
    return QStringLiteral("[") + names.join(QStringLiteral(", ")) + QStringLiteral("]");
}

} // namespace tarnwell
