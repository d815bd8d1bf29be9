// The attribute updates of DefaultFileSystem. Each re-reads the item and writes only the
// fields that were changed in the values and differ from the disk, so an unchanged editor
// writes nothing and an older snapshot never puts back values that changed since. A field
// the platform cannot write fails with ENOTSUP before anything is written; every failure is
// thrown as FileSystemError. Synchronous, on the caller's thread.
#include "core/fs/defaultfilesystem.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fs/defaultattributes.h"
#include "core/fs/finderinfo.h"
#include "core/fs/fourcharcode.h"
#include "core/fs/findercomment.h"
#include "core/fs/mutableappleattributes.h"
#include "core/fs/mutablebasicattributes.h"
#include "core/fs/xattr.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

[[noreturn]] void fail(const Error &error) { throw FileSystemError(error); }

[[noreturn]] void unsupported(const char *what)
{
    fail(Error { ENOTSUP,
        QString::fromLocal8Bit(std::strerror(ENOTSUP)) + QStringLiteral(": ")
            + QString::fromLatin1(what) });
}

// The error of a read that found nothing: the item vanished, or cannot be reached.
Error unreadable(int err) { return Error::fromErrno(err != 0 ? err : ENOENT); }

ItemRecord currentRecord(const Path &path)
{
    errno = 0;
    auto record = ItemRecord::read(path);
    if (!record)
        fail(unreadable(errno));
    return std::move(*record);
}

// Read-modify-write of the item's own Finder information: only the queued bytes change and
// every other one is kept, bytes beyond the 32 the Finder writes included. Nothing is
// written, and no attribute is created, when the bytes come out the same. Values taken from
// a snapshot of the item without Finder information (`absentBefore`) leave none behind when
// they come out all zero: a roll-back puts back the absence, not 32 zero bytes.
class FinderInfoEdit {
public:
    FinderInfoEdit(const Path &path, bool absentBefore)
        : m_path(path)
        , m_absentBefore(absentBefore)
    { }

    void setFlag(uint16_t flag, bool on)
    {
        (on ? m_set : m_clear) |= flag;
        (on ? m_clear : m_set) &= static_cast<uint16_t>(~flag);
    }
    void setTypeCode(uint32_t code) { m_type = code; }
    void setCreatorCode(uint32_t code) { m_creator = code; }

    bool isEmpty() const { return m_set == 0 && m_clear == 0 && !m_type && !m_creator; }

    Result<void> save() const
    {
        if (isEmpty())
            return {};
        const QString name = QString::fromLatin1(xattr::kFinderInfo);
        QByteArray before;
        if (auto bytes = xattr::readNoFollow(m_path.native(), name))
            before = std::move(*bytes);
        else if (bytes.error().code != ENODATA)
            return bytes.error(); // never replace a record that could not be read

        FinderInfo info = FinderInfo::decode(before);
        for (uint16_t bit = 1; bit != 0; bit = static_cast<uint16_t>(bit << 1)) {
            if (m_set & bit)
                info.setFlag(bit, true);
            if (m_clear & bit)
                info.setFlag(bit, false);
        }
        if (m_type)
            info.setTypeCode(*m_type);
        if (m_creator)
            info.setCreatorCode(*m_creator);

        if (info == FinderInfo() && before.size() <= FinderInfo::kSize
            && (before.isEmpty() || m_absentBefore)) {
            if (before.isEmpty())
                return {};
            auto removed = xattr::removeNoFollow(m_path.native(), name);
            return removed || removed.error().code == ENODATA ? Result<void>() : removed;
        }
        const QByteArray after = info.encode() + before.mid(FinderInfo::kSize);
        if (after == before)
            return {};
        return xattr::writeNoFollow(m_path.native(), name, after);
    }

private:
    Path m_path;
    bool m_absentBefore;
    uint16_t m_set = 0;
    uint16_t m_clear = 0;
    std::optional<uint32_t> m_type;
    std::optional<uint32_t> m_creator;
};

// The immutable attribute; only files and folders are opened for it (opening a device node
// may have effects of its own).
Result<void> setImmutable(const Path &path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Error::fromErrno();
    Result<void> result;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        result = Error::fromErrno();
    } else {
        const int wanted = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (wanted != flags && ::ioctl(fd, FS_IOC_SETFLAGS, &wanted) != 0)
            result = Error::fromErrno();
    }
    ::close(fd);
    if (!result.ok() && (result.error().code == ENOTTY || result.error().code == EOPNOTSUPP))
        return Error { ENOTSUP,
            QString::fromLocal8Bit(std::strerror(ENOTSUP))
                + QStringLiteral(": the file system cannot lock items") };
    return result;
}

// Whether the snapshot the values come from found the item without Finder information.
template <typename Snapshot, typename Editor, typename View>
bool lacksFinderInfo(const View &values)
{
    const auto *editor = dynamic_cast<const Editor *>(&values);
    const View *snapshot = editor ? editor->source().get() : &values;
    const auto *read = dynamic_cast<const Snapshot *>(snapshot);
    return read && !read->record().finderInfo;
}

// The kernel moves a date outside the file system's range to its nearest end (ext4 keeps
// 1901 to 2446) and reports success. Coarse file systems keep a date to two seconds, or to
// its day (FAT access dates); a date moved further than that was out of range: the dates
// from before go back and the write fails.
void keptOrPutBack(const Path &path, const struct timespec (&written)[2], const ItemRecord &before)
{
    constexpr std::chrono::seconds kCoarsest { 86'400 };
    const auto after = ItemRecord::read(path);
    if (!after)
        return;
    const auto moved = [&](const struct timespec &wish, Timestamp kept) {
        if (wish.tv_nsec == UTIME_OMIT)
            return false;
        const Timestamp wanted = timestampFrom(wish);
        return kept > wanted + kCoarsest || kept < wanted - kCoarsest;
    };
    if (!moved(written[0], after->accessed) && !moved(written[1], after->modified))
        return;
    const struct timespec previous[2] = {
        written[0].tv_nsec == UTIME_OMIT ? written[0] : toTimespec(before.accessed),
        written[1].tv_nsec == UTIME_OMIT ? written[1] : toTimespec(before.modified),
    };
    (void)::utimensat(AT_FDCWD, path.c_str(), previous, AT_SYMLINK_NOFOLLOW);
    fail(Error { ERANGE,
        QString::fromLocal8Bit(std::strerror(ERANGE))
            + QStringLiteral(": the file system cannot keep a date that far away") });
}

uint32_t codeOf(const std::optional<QString> &text)
{
    return text ? FourCharCode::fromString(*text) : 0;
}

} // namespace

void DefaultFileSystem::updateBasicAttributes(const Path &path, const BasicAttributeView &values)
{
    requirePassable(path);
    // A plain view carries no edits.
    const auto *editor = dynamic_cast<const MutableBasicAttributes *>(&values);
    if (editor == nullptr || !editor->hasChanges())
        return;
    using Field = MutableBasicAttributes::Field;
    const ItemRecord disk = currentRecord(path);

    // An absent creation date asks for nothing; Linux cannot set a birth time.
    if (editor->isChanged(Field::creationDate) && editor->creationDate()
        && editor->creationDate() != disk.created)
        unsupported("the creation date cannot be set on this system");

    FinderInfoEdit finder(
        path, lacksFinderInfo<DefaultBasicAttributes, MutableBasicAttributes>(values));
    if (editor->isChanged(Field::isInvisible) && editor->isInvisible() != disk.isInvisible()) {
        if (!editor->isInvisible() && disk.name.startsWith('.'))
            unsupported("a name that begins with a dot keeps the item invisible; rename it to make "
                        "it visible");
        finder.setFlag(FinderInfo::kInvisible, editor->isInvisible());
    }
    const bool extensionHidden = (disk.finderFlags() & FinderInfo::kExtensionHidden) != 0;
    if (editor->isChanged(Field::isExtensionHidden)
        && editor->isExtensionHidden() != extensionHidden)
        finder.setFlag(FinderInfo::kExtensionHidden, editor->isExtensionHidden());

    struct timespec times[2] = { { 0, UTIME_OMIT }, { 0, UTIME_OMIT } };
    if (editor->isChanged(Field::lastAccessedDate) && editor->lastAccessedDate() != disk.accessed)
        times[0] = toTimespec(editor->lastAccessedDate());
    if (editor->isChanged(Field::lastModifiedDate) && editor->lastModifiedDate() != disk.modified)
        times[1] = toTimespec(editor->lastModifiedDate());

    // The attribute write first: it is the one that a file system or a link may refuse.
    if (auto saved = finder.save(); !saved)
        fail(saved.error());
    if (times[0].tv_nsec == UTIME_OMIT && times[1].tv_nsec == UTIME_OMIT)
        return;
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        fail(Error::fromErrno());
    keptOrPutBack(path, times, disk);
}

void DefaultFileSystem::updatePosixAttributes(
    const Path &path, const PosixFileAttributeView &values)
{
    requirePassable(path);
    errno = 0;
    const auto current = DefaultPosixAttributes::make(path);
    if (!current)
        fail(unreadable(errno));
    if (values.owner() != current->owner() || values.group() != current->group())
        unsupported("the owner and group of an item cannot be changed here");

    // The values hold only the six read and write bits: the execute bits and the set-id and
    // sticky bits stay as they are on disk.
    const mode_t mode = current->record().mode & 07777;
    const mode_t readWrite = FilePermissions::readWriteBits;
    const mode_t wanted
        = (mode & ~readWrite) | (static_cast<mode_t>(values.permissions().rawValue()) & readWrite);
    if (wanted == mode)
        return;
    // chmod would follow the link and change the item it points to.
    if (current->record().isSymbolicLink())
        unsupported("a symbolic link has no permissions of its own");
    if (::fchmodat(AT_FDCWD, path.c_str(), wanted, 0) != 0)
        fail(Error::fromErrno());
}

// Failures to save the Finder information or the lock are logged here, with the path,
// before they are thrown; comment failures are only thrown.
#define TW_SAVE_ATTRIBUTES(result)                                                                 \
    do {                                                                                           \
        if (auto saved_ = (result); !saved_) {                                                     \
            TW_LOG_ERROR(                                                                          \
                "failed to save attributes. path={} error={}", path, saved_.error().message);      \
            fail(saved_.error());                                                                  \
        }                                                                                          \
    } while (0)

void DefaultFileSystem::updateFinderAttributes(const Path &path, const AppleAttributeView &values)
{
    requirePassable(path);
    // A plain view (a saved one handed back for a roll-back) stands for all of its fields.
    using Field = MutableAppleAttributes::Field;
    const auto *editor = dynamic_cast<const MutableAppleAttributes *>(&values);
    if (editor != nullptr && !editor->hasChanges())
        return;
    const auto changed
        = [editor](Field field) { return editor == nullptr || editor->isChanged(field); };

    errno = 0;
    const auto current = DefaultAppleAttributes::make(path);
    if (!current)
        fail(unreadable(errno));
    const ItemRecord &disk = current->record();

    // Fields the platform cannot write: refused before anything is written.
    if (changed(Field::tags) && values.tags() != current->tags())
        unsupported("the Finder tags cannot be written");
    if (changed(Field::icon) && values.iconName() != current->iconName())
        unsupported("an item's icon cannot be set");
    if (changed(Field::kind) && values.kind() != current->kind())
        unsupported("the kind of an item follows from its name and cannot be set");
    if (changed(Field::lastBackupDate) && values.lastBackupDate() != current->lastBackupDate())
        unsupported("the last backup date cannot be set on this system");

    const bool lockChanged = changed(Field::isLocked) && values.isLocked() != disk.immutable;
    if (lockChanged && !disk.isRegularFile() && !disk.isDirectory())
        unsupported("only files and folders can be locked");

    FinderInfoEdit finder(
        path, lacksFinderInfo<DefaultAppleAttributes, MutableAppleAttributes>(values));
    const bool creatorChanged
        = changed(Field::creatorCode) && values.creatorCode() != current->creatorCode();
    const bool typeChanged = changed(Field::typeCode) && values.typeCode() != current->typeCode();
    if (creatorChanged || typeChanged) {
        // A folder's first eight bytes are its window rectangle, not codes.
        if (!disk.isRegularFile())
            TW_SAVE_ATTRIBUTES(Result<void>(Error { ENOTSUP,
                QString::fromLocal8Bit(std::strerror(ENOTSUP))
                    + QStringLiteral(": only regular files have type and creator codes") }));
        if (creatorChanged)
            finder.setCreatorCode(codeOf(values.creatorCode()));
        if (typeChanged)
            finder.setTypeCode(codeOf(values.typeCode()));
    }
    const auto flagChanged = [&](Field field, uint16_t flag, bool wanted) {
        if (changed(field) && wanted != ((disk.finderFlags() & flag) != 0))
            finder.setFlag(flag, wanted);
    };
    flagChanged(Field::isStationary, FinderInfo::kStationery, values.isStationary());
    flagChanged(Field::isNameLocked, FinderInfo::kNameLocked, values.isNameLocked());

    // A locked item refuses every other write: unlock first, lock last.
    if (lockChanged && !values.isLocked())
        TW_SAVE_ATTRIBUTES(setImmutable(path, false));

    const std::optional<QString> comment = values.comments();
    if (changed(Field::comments) && comment != current->comments()) {
        const QString name = QString::fromLatin1(xattr::kFinderComment);
        if (comment) {
            const auto bytes = FinderComment::encode(*comment);
            if (!bytes)
                fail(Error {
                    EINVAL, QStringLiteral("the comment cannot be stored as a property list") });
            if (auto written = xattr::write(path, name, *bytes); !written)
                fail(written.error());
        } else if (auto removed = xattr::remove(path, name);
                   !removed && removed.error().code != ENODATA) {
            fail(removed.error());
        }
    }

    TW_SAVE_ATTRIBUTES(finder.save());
    if (lockChanged && values.isLocked())
        TW_SAVE_ATTRIBUTES(setImmutable(path, true));
}

#undef TW_SAVE_ATTRIBUTES

} // namespace tarnwell
