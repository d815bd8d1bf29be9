#include "core/fs/defaultfilesystem.h"

// Scaffolding: the attribute views are being written.

namespace tarnwell {

std::shared_ptr<const BasicAttributeView> DefaultFileSystem::basicAttributes(const Path &) const { return {}; }
std::shared_ptr<const PosixFileAttributeView> DefaultFileSystem::posixAttributes(const Path &) const { return {}; }
std::shared_ptr<const AppleAttributeView> DefaultFileSystem::finderAttributes(const Path &) const { return {}; }
std::shared_ptr<const FullAttributeView> DefaultFileSystem::allAttributes(const Path &) const { return {}; }

} // namespace tarnwell
