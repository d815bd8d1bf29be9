#include "core/fs/defaultfilesystem.h"

#include <cerrno>

#include <sys/stat.h>

#include "core/fs/filesystems.h"

// Scaffolding: the item operations are being written.

namespace tarnwell {

Path DefaultFileSystem::rootPath() const { return Path(FileSystems::defaultFileSystem(), "/"); }

bool DefaultFileSystem::exists(const Path &path) const
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

Result<void> DefaultFileSystem::createFile(const Path &) { return Error::fromErrno(ENOSYS); }
void DefaultFileSystem::createDirectory(const Path &) { throw FileSystemError(Error::fromErrno(ENOSYS)); }

bool DefaultFileSystem::isDirectory(const Path &path) const
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<QString> DefaultFileSystem::volumeName(const Path &) const { return std::nullopt; }
Result<void> DefaultFileSystem::copy(const Path &, const Path &) { return Error::fromErrno(ENOSYS); }
Result<void> DefaultFileSystem::move(const Path &, const Path &) { return Error::fromErrno(ENOSYS); }
std::optional<std::vector<Path>> DefaultFileSystem::contentsOf(const Path &) const { return std::nullopt; }

} // namespace tarnwell
