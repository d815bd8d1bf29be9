#include "app/shell/localizablecontrols.h"

#include <QObject>

#include "app/shell/localizablemenuitem.h"
#include "app/shell/localizabletoolbaritem.h"
#include "app/shell/localizedtextfield.h"

namespace tarnwell {

void localizeInterface(QObject *root)
{
    if (auto *item = qobject_cast<LocalizableMenuItem *>(root))
        item->awakeFromNib();
    if (auto *field = qobject_cast<LocalizedTextField *>(root))
        field->awakeFromNib();
    if (auto *item = qobject_cast<LocalizableToolBarItem *>(root))
        item->awakeFromNib();
    for (auto *item : root->findChildren<LocalizableToolBarItem *>())
        item->awakeFromNib();
    for (auto *item : root->findChildren<LocalizableMenuItem *>())
        item->awakeFromNib();
    for (auto *field : root->findChildren<LocalizedTextField *>())
        field->awakeFromNib();
}

} // namespace tarnwell
