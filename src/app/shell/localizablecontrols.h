#pragma once
// Localises an interface once its interface file has been loaded: every localisable menu
// item, toolbar item and text field under `root` (itself included) looks its texts up
// through localized(), as each does when its interface loads, and so does every plain action
// the interface file made (by the toolbar item's rules where a toolbar shows it, else by the
// menu item's). Each object is localised once, also when an enclosing window calls this
// again. Call it right after setupUi(). GUI thread.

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
