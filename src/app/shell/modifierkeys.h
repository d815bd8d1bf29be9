#pragma once
// The held modifier keys as the settings record them: an integer bit set, command 1,
// option 2, shift 4, control 8. fromQt()/toQt() are the one mapping between these and Qt's
// modifiers, used wherever keys are read or recorded: command = Ctrl, option = Alt,
// shift = Shift, control = Meta. A plain value; any thread.

#include <vector>

#include <QString>
#include <Qt>

namespace tarnwell {

class ModifierKeys {
public:
    enum Flag : int { command = 1, option = 2, shift = 4, control = 8 };

    constexpr ModifierKeys() = default;
    constexpr ModifierKeys(Flag flag)
        : m_raw(flag)
    { }
    // Bits as read from a setting are kept as they are.
    static constexpr ModifierKeys fromRawValue(int raw)
    {
        ModifierKeys keys;
        keys.m_raw = raw;
        return keys;
    }

    // Other Qt modifiers (keypad, group switch) are ignored.
    static ModifierKeys fromQt(Qt::KeyboardModifiers modifiers);
    Qt::KeyboardModifiers toQt() const;

    constexpr int rawValue() const { return m_raw; }
    constexpr bool isEmpty() const { return m_raw == 0; }
    constexpr bool contains(Flag flag) const { return (m_raw & flag) == flag; }

    // Each held flag once, as a one-flag set, in the order option, control, command, shift.
    std::vector<ModifierKeys> flags() const;
    // "[command, shift]".
    QString description() const;

    friend constexpr ModifierKeys operator|(ModifierKeys a, ModifierKeys b)
    {
        return fromRawValue(a.m_raw | b.m_raw);
    }
    friend constexpr bool operator==(ModifierKeys a, ModifierKeys b) = default;

private:
    int m_raw = 0;
};

constexpr ModifierKeys operator|(ModifierKeys::Flag a, ModifierKeys::Flag b)
{
    return ModifierKeys(a) | ModifierKeys(b);
}

} // namespace tarnwell
