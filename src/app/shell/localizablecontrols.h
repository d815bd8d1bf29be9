#pragma once
// Localises controls built in code as their interface had loaded them: every localisable
// menu item, toolbar item and text field under `root` (itself included) looks its texts up
// through localized(), and so does every plain action (by the toolbar item's rules where a
// toolbar shows it, else by the menu item's). Each object is localised once, also when an
// enclosing window calls this again. Interface files need no call: the code uic generates
// looks their texts up already (core/text/localized.h), and a second lookup would take a
// translation for a key. GUI thread.

#include <optional>

#include <QString>

class QObject;

namespace tarnwell {

void localizeInterface(QObject *root);

// How the controls' optional texts are set from Qt properties: empty means none.
inline std::optional<QString> presentOrNone(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace tarnwell
