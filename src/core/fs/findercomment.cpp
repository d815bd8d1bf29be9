/*
 * Converts between a comment's text and its property list bytes through libplist, holding no state
 * between calls.
 */
#include "core/fs/findercomment.h"

#include <plist/plist.h>

#include "core/fs/plistnode.h"

namespace tarnwell::FinderComment {

std::optional<QString> decode(const QByteArray &bytes)
{
    const PlistNode root = PlistNode::parse(bytes);
    return root.string();
}

std::optional<QByteArray> encode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    PlistNode root(plist_new_string(utf8.constData()));
    if (!root)
        return std::nullopt;
    char *data = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &data, &length);
    if (data == nullptr)
        return std::nullopt;
    // Copied by length, as binary lists may contain zero bytes, and before the library's buffer is
    // freed.
    QByteArray out(data, static_cast<qsizetype>(length));
    plist_to_bin_free(data);
    return out;
}

} // namespace tarnwell::FinderComment
