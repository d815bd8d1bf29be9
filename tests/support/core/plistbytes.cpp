/*
 * Serialises a plist to binary and takes ownership of root, which is freed before the bytes are
 * returned.
 */
#include "support/plistbytes.h"

namespace tarnwell::test {

QByteArray binaryPlist(plist_t root)
{
    char *data = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &data, &length);
    QByteArray bytes(data, static_cast<qsizetype>(length));
    plist_to_bin_free(data);
    plist_free(root);
    return bytes;
}

} // namespace tarnwell::test
