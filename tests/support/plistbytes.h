#pragma once
// Property-list bytes for fixtures, made with libplist.

#include <QByteArray>

#include <plist/plist.h>

namespace tarnwell::test {

// The tree in the binary format; takes ownership of `root` and frees it.
QByteArray binaryPlist(plist_t root);

} // namespace tarnwell::test
