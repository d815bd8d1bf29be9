#include "app/shell/localizablecontrols.h"

#include <algorithm>

#include <QAction>
#include <QObject>
#include <QToolBar>

#include "app/shell/localizablemenuitem.h"
#include "app/shell/localizabletoolbaritem.h"
#include "app/shell/localizedtextfield.h"

namespace tarnwell {

namespace {

// A window may hold panes that localised their own interface already; a second lookup
// would start from the localised texts.
constexpr const char *kLocalizedMark = "tarnwellLocalized";

void localizeOnce(QObject *object)
{
    if (object->property(kLocalizedMark).toBool())
        return;
    object->setProperty(kLocalizedMark, true);
    if (auto *item = qobject_cast<LocalizableMenuItem *>(object)) {
        item->awakeFromNib();
    } else if (auto *item = qobject_cast<LocalizableToolBarItem *>(object)) {
        item->awakeFromNib();
    } else if (auto *field = qobject_cast<LocalizedTextField *>(object)) {
        field->awakeFromNib();
    } else if (auto *action = qobject_cast<QAction *>(object); action && !action->isSeparator()) {
        // Interface files make their actions as plain QActions; they follow the rules of
        // the toolbar item where a toolbar shows them, else those of the menu item.
        const auto shownOn = action->associatedObjects();
        const bool onToolBar = std::any_of(shownOn.begin(), shownOn.end(),
            [](QObject *w) { return qobject_cast<QToolBar *>(w) != nullptr; });
        if (onToolBar)
            LocalizableToolBarItem::localizeLoaded(*action);
        else
            LocalizableMenuItem::localizeLoaded(*action);
    }
}

} // namespace

void localizeInterface(QObject *root)
{
    localizeOnce(root);
    for (QObject *object : root->findChildren<QObject *>())
        localizeOnce(object);
}

} // namespace tarnwell
