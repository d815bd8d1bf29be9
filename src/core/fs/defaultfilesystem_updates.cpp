#include "core/fs/defaultfilesystem.h"

#include <cerrno>

// Scaffolding: the attribute updates are being written.

namespace tarnwell {

void DefaultFileSystem::updateBasicAttributes(const Path &, const BasicAttributeView &)
{
    throw FileSystemError(Error::fromErrno(ENOSYS));
}
void DefaultFileSystem::updatePosixAttributes(const Path &, const PosixFileAttributeView &)
{
    throw FileSystemError(Error::fromErrno(ENOSYS));
}
void DefaultFileSystem::updateFinderAttributes(const Path &, const AppleAttributeView &)
{
    throw FileSystemError(Error::fromErrno(ENOSYS));
}

} // namespace tarnwell
