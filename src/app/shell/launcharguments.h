#pragma once
// The items named on the command line (the desktop file passes them with %F): paths, made
// absolute against the working folder, or file:// URIs, decoded to their exact bytes.
// Empty arguments, URIs of other schemes ("scheme://...") and URIs naming another host are skipped
// with a warning. Any thread.

#include <QByteArray>
#include <QList>

namespace tarnwell {

QList<QByteArray> launchItemPaths(
    const QList<QByteArray> &arguments, const QByteArray &workingFolder);

} // namespace tarnwell
