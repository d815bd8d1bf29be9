#pragma once
// An editable POSIX view: owner, group and permissions, all assignable, with no change
// tracking. Handed to FileSystem::updatePosixAttributes, which writes the permissions where
// they differ from the disk. A plain value. Any thread, one at a time.

#include <utility>

#include "core/fs/attributeviews.h"

namespace tarnwell {

class MutablePosixFileAttributes final : public PosixFileAttributeView {
public:
    MutablePosixFileAttributes(Path path, QString owner, QString group, FilePermissions permissions)
        : m_path(std::move(path))
        , m_owner(std::move(owner))
        , m_group(std::move(group))
        , m_permissions(permissions)
    { }
    explicit MutablePosixFileAttributes(const PosixFileAttributeView &view)
        : MutablePosixFileAttributes(view.path(), view.owner(), view.group(), view.permissions())
    { }

    const Path &path() const override { return m_path; }
    QString owner() const override { return m_owner; }
    QString group() const override { return m_group; }
    FilePermissions permissions() const override { return m_permissions; }

    void setOwner(QString owner) { m_owner = std::move(owner); }
    void setGroup(QString group) { m_group = std::move(group); }
    void setPermissions(FilePermissions permissions) { m_permissions = permissions; }

private:
    Path m_path;
    QString m_owner;
    QString m_group;
    FilePermissions m_permissions;
};

} // namespace tarnwell
