#include "support/heldsizes.h"

#include <QCoreApplication>
#include <QThread>

#include "core/fs/filesystems.h"

namespace tarnwell::test {

namespace {

FileSystem &real() { return *FileSystems::defaultFileSystem(); }

// The views of the default file system, but for a folder's total size.
class HeldFull final : public FullAttributeView {
public:
    HeldFull(std::shared_ptr<const HeldSizes> fs, Path path,
        std::shared_ptr<const FullAttributeView> inner)
        : m_fs(std::move(fs))
        , m_path(std::move(path))
        , m_inner(std::move(inner))
    { }
    const Path &path() const override { return m_path; }
    std::optional<Timestamp> creationDate() const override { return m_inner->creationDate(); }
    Timestamp lastModifiedDate() const override { return m_inner->lastModifiedDate(); }
    Timestamp lastAccessedDate() const override { return m_inner->lastAccessedDate(); }
    bool isDirectory() const override { return m_inner->isDirectory(); }
    bool isSymbolicLink() const override { return m_inner->isSymbolicLink(); }
    bool isRegularFile() const override { return m_inner->isRegularFile(); }
    bool isOther() const override { return m_inner->isOther(); }
    bool isInvisible() const override { return m_inner->isInvisible(); }
    bool isExtensionHidden() const override { return m_inner->isExtensionHidden(); }
    FileSize totalSize(std::stop_token stop) const override
    {
        m_fs->note();
        return m_fs->totalSize(m_path, *m_inner, std::move(stop));
    }
    QString owner() const override { return m_inner->owner(); }
    QString group() const override { return m_inner->group(); }
    FilePermissions permissions() const override { return m_inner->permissions(); }
    std::optional<QString> comments() const override
    {
        m_fs->note();
        return m_inner->comments();
    }
    bool isStationary() const override
    {
        m_fs->note();
        return m_inner->isStationary();
    }
    QString iconName() const override { return m_inner->iconName(); }
    std::optional<QString> creatorCode() const override { return m_inner->creatorCode(); }
    std::optional<QString> typeCode() const override { return m_inner->typeCode(); }
    auto tags() const -> decltype(std::declval<const AppleAttributeView &>().tags()) override
    {
        m_fs->note();
        return m_inner->tags();
    }
    std::optional<QString> kind() const override { return m_inner->kind(); }
    bool isLocked() const override { return m_inner->isLocked(); }
    bool isNameLocked() const override { return m_inner->isNameLocked(); }
    bool isAlias() const override { return m_inner->isAlias(); }
    bool isPackage() const override { return m_inner->isPackage(); }
    std::optional<Timestamp> lastBackupDate() const override { return m_inner->lastBackupDate(); }
    // A folder's data size is its walked total, as on the default file system.
    FileSize dataSize() const override
    {
        m_fs->note();
        return isDirectory() ? m_fs->totalSize(m_path, *m_inner, {}) : m_inner->dataSize();
    }
    std::optional<FileSize> resourceSize() const override { return m_inner->resourceSize(); }
    bool hasExtendedAttribute(const QString &name) const override
    {
        m_fs->note();
        return m_inner->hasExtendedAttribute(name);
    }
    std::optional<QByteArray> extendedAttribute(const QString &name) const override
    {
        m_fs->note();
        return m_inner->extendedAttribute(name);
    }

private:
    std::shared_ptr<const HeldSizes> m_fs;
    Path m_path;
    std::shared_ptr<const FullAttributeView> m_inner;
};

} // namespace

std::shared_ptr<HeldSizes> HeldSizes::make() { return std::shared_ptr<HeldSizes>(new HeldSizes); }

Path HeldSizes::path(const QByteArray &native) { return Path(shared_from_this(), native); }

Path HeldSizes::inner(const Path &path)
{
    return Path(FileSystems::defaultFileSystem(), path.native());
}

void HeldSizes::release(const Path &folder)
{
    std::lock_guard guard(m_lock);
    m_released.insert(folder.native());
    m_changed.notify_all();
}

int HeldSizes::begun(const Path &folder) const
{
    std::lock_guard guard(m_lock);
    return m_begun[folder.native()];
}

int HeldSizes::running(const Path &folder) const
{
    std::lock_guard guard(m_lock);
    return m_running[folder.native()];
}

int HeldSizes::stopped(const Path &folder) const
{
    std::lock_guard guard(m_lock);
    return m_stopped[folder.native()];
}

FileSize HeldSizes::totalSize(
    const Path &path, const BasicAttributeView &inner, std::stop_token stop) const
{
    if (!inner.isDirectory())
        return inner.totalSize(stop);
    {
        std::unique_lock lock(m_lock);
        ++m_begun[path.native()];
        ++m_running[path.native()];
        // Never for good: a test that fails before it releases the folder must not hang.
        m_changed.wait_for(lock, stop, std::chrono::seconds(15),
            [&] { return m_released.contains(path.native()); });
        --m_running[path.native()];
        if (stop.stop_requested()) {
            ++m_stopped[path.native()];
            return FileSize::unknown();
        }
    }
    return inner.totalSize(stop);
}

void HeldSizes::note() const
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        ++m_guiThreadCalls;
}

QString HeldSizes::separator() const { return real().separator(); }

Path HeldSizes::rootPath() const
{
    return Path(std::const_pointer_cast<HeldSizes>(shared_from_this()), "/");
}

bool HeldSizes::exists(const Path &path) const
{
    note();
    return real().exists(inner(path));
}

Result<void> HeldSizes::createFile(const Path &path)
{
    note();
    return real().createFile(inner(path));
}

void HeldSizes::createDirectory(const Path &path)
{
    note();
    real().createDirectory(inner(path));
}

bool HeldSizes::isDirectory(const Path &path) const
{
    note();
    return real().isDirectory(inner(path));
}

std::shared_ptr<const BasicAttributeView> HeldSizes::basicAttributes(const Path &path) const
{
    return allAttributes(path);
}

std::shared_ptr<const PosixFileAttributeView> HeldSizes::posixAttributes(const Path &path) const
{
    return allAttributes(path);
}

std::shared_ptr<const AppleAttributeView> HeldSizes::finderAttributes(const Path &path) const
{
    return allAttributes(path);
}

std::shared_ptr<const FullAttributeView> HeldSizes::allAttributes(const Path &path) const
{
    note();
    auto view = real().allAttributes(inner(path));
    if (!view)
        return nullptr;
    return std::make_shared<const HeldFull>(shared_from_this(), path, std::move(view));
}

std::optional<QString> HeldSizes::volumeName(const Path &path) const
{
    note();
    return real().volumeName(inner(path));
}

Error HeldSizes::unreadableReason(const Path &path) const
{
    note();
    return real().unreadableReason(inner(path));
}

Result<TransferNotes> HeldSizes::copy(const Path &source, const Path &destination)
{
    note();
    return real().copy(inner(source), inner(destination));
}

Result<TransferNotes> HeldSizes::move(const Path &source, const Path &destination)
{
    note();
    return real().move(inner(source), inner(destination));
}

void HeldSizes::updateBasicAttributes(const Path &path, const BasicAttributeView &values)
{
    note();
    real().updateBasicAttributes(inner(path), values);
}

void HeldSizes::updatePosixAttributes(const Path &path, const PosixFileAttributeView &values)
{
    note();
    real().updatePosixAttributes(inner(path), values);
}

void HeldSizes::updateFinderAttributes(const Path &path, const AppleAttributeView &values)
{
    note();
    real().updateFinderAttributes(inner(path), values);
}

std::optional<std::vector<Path>> HeldSizes::contentsOf(const Path &directory) const
{
    note();
    auto contents = real().contentsOf(inner(directory));
    if (!contents)
        return std::nullopt;
    for (Path &entry : *contents)
        entry = Path(std::const_pointer_cast<HeldSizes>(shared_from_this()), entry.native());
    return contents;
}

} // namespace tarnwell::test
