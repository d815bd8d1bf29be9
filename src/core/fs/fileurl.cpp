/*
 * Converts between native path bytes and percent-encoded file URLs.
 */
#include "core/fs/fileurl.h"

namespace tarnwell {

QUrl fileUrlOf(const Path &item)
{
    return QUrl::fromEncoded("file://" + item.native().toPercentEncoding("/"), QUrl::StrictMode);
}

QByteArray nativePathOf(const QUrl &fileUrl)
{
    // FullyEncoded output is ASCII, so toLatin1 loses nothing.
    return QByteArray::fromPercentEncoding(fileUrl.path(QUrl::FullyEncoded).toLatin1());
}

} // namespace tarnwell
