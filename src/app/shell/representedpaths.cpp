/*
 * Packs a menu item's paths into a QVariant and unpacks them again. The makers fill only the field
 * their kind uses, and of() checks this before handing anything back, which describe() relies on.
 */
#include "app/shell/representedpaths.h"

#include "core/store/globalcommand.h"

namespace tarnwell {

QVariant RepresentedPaths::path(const Path &path)
{
    return QVariant::fromValue(RepresentedPaths { Kind::path, { path }, {} });
}

QVariant RepresentedPaths::list(const QList<Path> &paths)
{
    return QVariant::fromValue(RepresentedPaths { Kind::list, paths, {} });
}

QVariant RepresentedPaths::function(std::function<QList<Path>()> compute)
{
    return QVariant::fromValue(RepresentedPaths { Kind::function, {}, std::move(compute) });
}

std::optional<RepresentedPaths> RepresentedPaths::of(const QVariant &data)
{
    // canConvert() alone would also accept a type with a registered converter; comparing metatypes
    // demands exactly this struct.
    if (!data.canConvert<RepresentedPaths>()
        || data.metaType() != QMetaType::fromType<RepresentedPaths>())
        return std::nullopt;
    RepresentedPaths paths = data.value<RepresentedPaths>();
    // describe() takes first() for this kind, so an empty list must not get through.
    if (paths.kind == Kind::path && paths.paths.size() != 1)
        return std::nullopt;
    if (paths.kind == Kind::function && !paths.compute)
        return std::nullopt;
    return paths;
}

QString RepresentedPaths::describe(const QVariant &data)
{
    const auto paths = of(data);
    // Other data shows as its string form, an invalid variant as "nil".
    if (!paths)
        return data.isValid() ? data.toString() : QStringLiteral("nil");
    switch (paths->kind) {
    case Kind::path:
        return paths->paths.first().description();
    case Kind::list:
        return describePaths(paths->paths);
    case Kind::function:
        return QStringLiteral("function");
    }
    return {};
}

} // namespace tarnwell
