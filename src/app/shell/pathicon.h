#pragma once
// The desktop's icon for an item, as menus and panes show it: the icon theme's icon for the
// item's kind, else the style's folder or file icon. Reads the item's attributes once.
// GUI thread (icons are resolved there).

#include <QIcon>
#include <QSize>

#include "core/fs/path.h"

namespace tarnwell {

// The size of the icons in menus.
inline constexpr QSize kMenuIconSize { 16, 16 };

QIcon pathIcon(const Path &path);
// The theme's folder icon, else the style's.
QIcon folderIcon();
// The theme's icon for a file of this name, by its extension only (reading the contents
// would change the access date), else the style's file icon.
QIcon fileIconForName(const QString &name);

} // namespace tarnwell
