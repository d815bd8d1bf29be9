// The core library links without a GUI: a smoke test that its default file system exists.
#include <gtest/gtest.h>

#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"

TEST(CoreLibrary, RootPathIsOnTheDefaultFileSystem)
{
    const auto &fs = tarnwell::FileSystems::defaultFileSystem();
    EXPECT_EQ(fs->rootPath().native(), "/");
    EXPECT_EQ(fs->rootPath().fileSystem(), fs);
}
