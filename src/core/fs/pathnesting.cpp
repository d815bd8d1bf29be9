/*
 * Works out how the items of one command nest, and where they end up when both an item and a
 * folder above it are renamed. Nesting is found by climbing: the folders of a path are cut off one
 * by one and looked up in a hash set of all the items, which avoids comparing every pair. The
 * final locations come from the same climb, done recursively from the outermost folder inwards.
 */
#include "core/fs/pathnesting.h"

#include <algorithm>
#include <functional>

#include <QHash>
#include <QSet>

namespace tarnwell {

namespace {

// The folder part of native path bytes; empty when there is none.
QByteArray folderBytes(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || path == "/")
        return {};
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

qsizetype depth(const Path &item) { return item.native().count('/'); }

bool hasOuterItem(const QByteArray &path, const QSet<QByteArray> &all)
{
    // Starts at the folder, so a path never counts as its own outer item. "/a/b" tries "/a", then
    // "/", whose own folder is empty and ends the loop.
    for (QByteArray up = folderBytes(path); !up.isEmpty(); up = folderBytes(up))
        if (all.contains(up))
            return true;
    return false;
}

} // namespace

bool isInside(const Path &item, const Path &folder)
{
    const QByteArray &outer = folder.native();
    const QByteArray &inner = item.native();
    // The size test rules out the folder itself and keeps the index below in range.
    if (inner.size() <= outer.size() || !inner.startsWith(outer))
        return false;
    return outer.endsWith('/') || inner[outer.size()] == '/';
}

QList<Path> outermostItems(const QList<Path> &items)
{
    QSet<QByteArray> all;
    for (const Path &item : items)
        all.insert(item.native());
    QList<Path> kept;
    QSet<QByteArray> seen;
    for (const Path &item : items) {
        // Checked against all items, not just those kept so far, so an entry listed before its
        // folder is dropped too.
        if (seen.contains(item.native()) || hasOuterItem(item.native(), all))
            continue;
        seen.insert(item.native());
        kept << item;
    }
    return kept;
}

QList<Path> deepestFirst(const QList<Path> &items)
{
    QSet<QByteArray> all;
    for (const Path &item : items)
        all.insert(item.native());
    const bool nested = std::any_of(items.begin(), items.end(),
        [&all](const Path &item) { return hasOuterItem(item.native(), all); });
    if (!nested)
        return items;
    QList<Path> ordered = items;
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const Path &a, const Path &b) { return depth(a) > depth(b); });
    return ordered;
}

PathMap finalLocations(const PathMap &renames)
{
    QHash<QByteArray, QByteArray> renamedTo;
    for (auto it = renames.begin(); it != renames.end(); ++it)
        renamedTo.insert(it.key().native(), it.value().native());
    // Items in one folder share its answer, so each path is worked out once.
    QHash<QByteArray, QByteArray> memo;
    // Where a path named before any rename is after all of them.
    std::function<QByteArray(const QByteArray &)> finalOf = [&](const QByteArray &path) {
        if (auto known = memo.constFind(path); known != memo.constEnd())
            return *known;
        const QByteArray folder = folderBytes(path);
        const QByteArray base = folder.isEmpty() ? folder : finalOf(folder);
        const auto renamed = renamedTo.constFind(path);
        QByteArray result = renamed != renamedTo.constEnd() ? *renamed : path;
        // A folder above has moved, so only the last component of the item's own result is kept.
        // With "/a/x" to "/a/y" and then "/a" to "/b", base is "/b" and the result "/b/y".
        if (base != folder) {
            const QByteArray name = result.mid(result.lastIndexOf('/') + 1);
            result = base.endsWith('/') ? base + name : base + '/' + name;
        }
        memo.insert(path, result);
        return result;
    };
    PathMap locations;
    // The hash tables hold bytes only, so the file system is taken from the rename's target.
    for (auto it = renames.begin(); it != renames.end(); ++it)
        locations.insert(it.key(), Path(it.value().fileSystem(), finalOf(it.key().native())));
    return locations;
}

} // namespace tarnwell
