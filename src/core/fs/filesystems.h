#pragma once
// The holder of the one shared FileSystem of the process.

#include <memory>

namespace tarnwell {

class FileSystem;

namespace FileSystems {
// Created on first use, thread-safely, and never replaced.
const std::shared_ptr<FileSystem> &defaultFileSystem();
} // namespace FileSystems

} // namespace tarnwell
