#pragma once
// A description of an item and everything below it, to show that an operation changed
// nothing, or made an exact copy: for each entry its kind, permission bits, modification
// time in nanoseconds, bytes or link target, and "user." extended attributes. Access times
// are left out, since reading a file may change them. Links are never followed.

#include <map>
#include <string>

#include <QByteArray>

namespace tarnwell::test {

// Relative path ("" for the item itself) to the entry's description; empty when nothing is
// there.
using TreeSnapshot = std::map<std::string, std::string>;

TreeSnapshot snapshotTree(const QByteArray &path);

// The entry's "user." attributes, sorted, each as " name=value"; a link's own, not followed.
std::string userAttributes(const QByteArray &path);

} // namespace tarnwell::test
