#pragma once
// The immutable inode flag ("locked") in tests: whether an item has it, whether the test
// folder's file system and the process's capabilities allow setting it, and a guard that
// clears it when the test ends so that the folder can be removed.

#include <QByteArray>

namespace tarnwell::test {

bool isImmutable(const QByteArray &path);
// Sets and clears the flag on `path`; false when either is refused.
bool canLock(const QByteArray &path);
// Sets the flag; false when it is refused.
bool lock(const QByteArray &path);

struct ImmutableGuard {
    QByteArray path;
    ~ImmutableGuard();
};

} // namespace tarnwell::test
