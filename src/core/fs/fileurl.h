#pragma once
// file:// addresses of items, made from and read back to the path's own bytes. QUrl's own
// conversions (fromLocalFile, toLocalFile) take the bytes for UTF-8 text, so a name that is
// not would be replaced and name another item, or none. Values; any thread.

#include <QByteArray>
#include <QUrl>

#include "core/fs/path.h"

namespace tarnwell {

// The file URL of an item, percent-encoded from its own bytes.
QUrl fileUrlOf(const Path &item);

// The native bytes of a local file URL's path, exactly as the sender percent-encoded them.
QByteArray nativePathOf(const QUrl &fileUrl);

} // namespace tarnwell
