#pragma once
// What a menu item stands for, kept in its QAction::data(): one path, a list of paths, or a
// function that answers the paths when the item is chosen. Menus that hand items to list
// windows, info windows and the file manager read it back with of(); anything else in the
// data answers none. Plain values; GUI thread.

#include <functional>
#include <optional>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include "core/fs/path.h"

namespace tarnwell {

struct RepresentedPaths {
    enum class Kind { path, list, function };

    Kind kind = Kind::list;
    QList<Path> paths; // one entry for `path`
    std::function<QList<Path>()> compute; // for `function`

    static QVariant path(const Path &path);
    static QVariant list(const QList<Path> &paths);
    static QVariant function(std::function<QList<Path>()> compute);

    // The represented object of a menu item, when it is one of the three.
    static std::optional<RepresentedPaths> of(const QVariant &data);
    // For log lines: the path, the bracketed list, or "function".
    static QString describe(const QVariant &data);
};

} // namespace tarnwell

Q_DECLARE_METATYPE(tarnwell::RepresentedPaths)
