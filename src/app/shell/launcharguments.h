#pragma once
// The items named on the command line (the desktop file passes them with %F): paths, made
// absolute against the working folder, or file:// URIs, decoded to their exact bytes. A
// relative path (or an absolute one, or a URI's path, holding "." or "..") names what the
// kernel would find: its folder part goes through realpath, its last component stays as
// given, so "link/../x" is the x beside the link's target and a link named as the item
// stays the link. Empty arguments, URIs of other schemes ("scheme://...") and URIs naming
// another host are skipped with a warning. Any thread.

#include <QByteArray>
#include <QList>

namespace tarnwell {

QList<QByteArray> launchItemPaths(
    const QList<QByteArray> &arguments, const QByteArray &workingFolder);

} // namespace tarnwell
