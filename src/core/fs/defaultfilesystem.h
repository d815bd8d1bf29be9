#pragma once
// The one implementation of FileSystem, over the Linux system calls. Private to the
// file-system layer: callers go through a path's fileSystem() or FileSystems.
// Its operations live in three files: defaultfilesystem.cpp (items, listing, copy, move,
// volumes), defaultfilesystem_views.cpp (attribute views) and defaultfilesystem_updates.cpp
// (attribute updates).
// A path whose bytes hold a NUL names nothing the kernel could be given whole: every
// operation refuses it (EINVAL, or the soft failure of a read) rather than act on the part
// before the NUL.

#include "core/fs/filesystem.h"

namespace tarnwell {

class DefaultFileSystem final : public FileSystem {
public:
    QString separator() const override { return QStringLiteral("/"); }
    Path rootPath() const override;
    bool exists(const Path &path) const override;
    Result<void> createFile(const Path &path) override;
    void createDirectory(const Path &path) override;
    bool isDirectory(const Path &path) const override;

    std::shared_ptr<const BasicAttributeView> basicAttributes(const Path &path) const override;
    std::shared_ptr<const PosixFileAttributeView> posixAttributes(const Path &path) const override;
    std::shared_ptr<const AppleAttributeView> finderAttributes(const Path &path) const override;
    std::shared_ptr<const FullAttributeView> allAttributes(const Path &path) const override;

    std::optional<QString> volumeName(const Path &path) const override;
    Error unreadableReason(const Path &path) const override;

    Result<TransferNotes> copy(const Path &source, const Path &destination) override;
    Result<TransferNotes> move(const Path &source, const Path &destination) override;

    void updateBasicAttributes(const Path &path, const BasicAttributeView &values) override;
    void updatePosixAttributes(const Path &path, const PosixFileAttributeView &values) override;
    void updateFinderAttributes(const Path &path, const AppleAttributeView &values) override;

    std::optional<std::vector<Path>> contentsOf(const Path &directory) const override;
    Result<std::vector<Path>> readContents(const Path &directory) const override;

    // Whether the path's bytes can reach a system call whole.
    static bool isPassable(const Path &path) { return !path.native().contains('\0'); }
    // Throws FileSystemError (EINVAL) unless the path is passable.
    static void requirePassable(const Path &path);
};

} // namespace tarnwell
