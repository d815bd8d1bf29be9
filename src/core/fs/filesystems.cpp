/*
 * Builds the shared file system in a function-local static, so later calls return the same
 * instance.
 */
#include "core/fs/filesystems.h"

#include "core/fs/defaultfilesystem.h"

namespace tarnwell::FileSystems {

const std::shared_ptr<FileSystem> &defaultFileSystem()
{
    static const std::shared_ptr<FileSystem> instance = std::make_shared<DefaultFileSystem>();
    return instance;
}

} // namespace tarnwell::FileSystems
