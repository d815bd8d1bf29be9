/*
 * Finds the trash folders of one user, then counts or empties them through open descriptors.
 * trashFolders builds the path list that countItems and emptyFolders take; both open a listed path
 * once and reach what lies below it with calls relative to that descriptor, reading names through
 * entriesOf. removeEntry works depth-first and reports through a shared optional that keeps just
 * the earliest failure. Counting stops at the first error other than a missing folder, while
 * emptying carries on and answers at the end.
 */
#include "core/platform/trashcan.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "core/platform/trash.h"
#include "core/util/fd.h"

namespace tarnwell::trash {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isRealFolder(const QByteArray &path, struct stat *st)
{
    return ::lstat(path.constData(), st) == 0 && S_ISDIR(st->st_mode);
}

// The entry names of an open folder; the descriptor stays open and is not moved.
Result<std::vector<QByteArray>> entriesOf(int folderFd)
{
    // closedir also closes the descriptor behind the stream, so the stream gets a duplicate and
    // the caller's stays usable. The two share one read position, which is why the stream is
    // rewound before reading.
    const int copy = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return Error::fromErrno();
    DIR *dir = ::fdopendir(copy);
    if (!dir) {
        // Taken before close, which may overwrite errno.
        const Error error = Error::fromErrno();
        ::close(copy);
        return error;
    }
    std::unique_ptr<DIR, int (*)(DIR *)> closer(dir, ::closedir);
    ::rewinddir(dir);
    std::vector<QByteArray> names;
    // readdir returns null both at the end and on failure; errno tells them apart only if it is
    // zero before each call.
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    if (errno != 0)
        return Error::fromErrno();
    return names;
}

void keepFirst(std::optional<Error> &first, const Error &error)
{
    if (!first)
        first = error;
}

// Removes the entry `name` of the folder `parentFd`, a folder with all it holds.
void removeEntry(int parentFd, const QByteArray &name, std::optional<Error> &first)
{
    if (::unlinkat(parentFd, name.constData(), 0) == 0 || errno == ENOENT)
        return;
    // unlinkat without AT_REMOVEDIR refuses a folder with EISDIR on Linux and with EPERM under
    // POSIX; other errors mean the entry stays.
    if (errno != EISDIR && errno != EPERM) {
        keepFirst(first, Error::fromErrno());
        return;
    }
    const Fd folder(::openat(parentFd, name.constData(), kFolderFlags));
    if (folder.get() < 0) {
        keepFirst(first, Error::fromErrno());
        return;
    }
    struct stat st { };
    // Deleting children needs write and search permission on their folder, so an owned folder of
    // mode 0500 becomes 0700 first.
    if (::fstat(folder.get(), &st) == 0 && st.st_uid == ::geteuid()
        && (st.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(folder.get(), st.st_mode | S_IRWXU);
    auto names = entriesOf(folder.get());
    if (!names) {
        keepFirst(first, names.error());
        return;
    }
    for (const QByteArray &child : *names)
        removeEntry(folder.get(), child, first);
    // Reached even when a child could not be removed; the ENOTEMPTY this gives does not displace
    // the child's error, already held in first.
    if (::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        keepFirst(first, Error::fromErrno());
}

} // namespace

std::vector<QByteArray> trashFolders(
    const QByteArray &home, const std::vector<MountEntry> &mounts, uid_t uid)
{
    std::vector<QByteArray> folders;
    const auto add = [&folders](const QByteArray &path) {
        // One mount point can appear twice in the table, for example when mounted over, and its
        // items would otherwise be counted twice.
        for (const QByteArray &known : folders) {
            if (known == path)
                return;
        }
        folders.push_back(path);
    };
    struct stat st { };
    if (isRealFolder(home, &st))
        add(home);
    const QByteArray uidText = QByteArray::number(static_cast<qulonglong>(uid));
    for (const MountEntry &mount : mounts) {
        QByteArray top = mount.mountPoint;
        // "/" stays as it is and "/mnt/usb" becomes "/mnt/usb/", so uid 1000 gives
        // "/mnt/usb/.Trash-1000".
        if (!top.endsWith('/'))
            top += '/';
        // A shared ".Trash" counts only when it is a real sticky folder, so nobody else
        // can plant a link there that the walk would trust.
        if (isRealFolder(top + ".Trash", &st) && (st.st_mode & S_ISVTX)
            && isRealFolder(top + ".Trash/" + uidText, &st) && st.st_uid == uid)
            add(top + ".Trash/" + uidText);
        if (isRealFolder(top + ".Trash-" + uidText, &st) && st.st_uid == uid)
            add(top + ".Trash-" + uidText);
    }
    return folders;
}

std::vector<QByteArray> userTrashFolders()
{
    return trashFolders(homeTrash(), currentMounts(), ::geteuid());
}

Result<int> countItems(const std::vector<QByteArray> &folders)
{
    int count = 0;
    for (const QByteArray &folder : folders) {
        const Fd trash(::open(folder.constData(), kFolderFlags));
        if (trash.get() < 0) {
            if (errno == ENOENT)
                continue;
            return Error::fromErrno();
        }
        const Fd files(::openat(trash.get(), "files", kFolderFlags));
        if (files.get() < 0) {
            if (errno == ENOENT)
                continue;
            return Error::fromErrno();
        }
        auto names = entriesOf(files.get());
        if (!names)
            return names.error();
        // Just the top level is counted: a trashed folder holding a hundred files adds one.
        count += static_cast<int>(names->size());
    }
    return count;
}

Result<void> emptyFolders(const std::vector<QByteArray> &folders)
{
    std::optional<Error> first;
    for (const QByteArray &folder : folders) {
        const Fd trash(::open(folder.constData(), kFolderFlags));
        if (trash.get() < 0) {
            keepFirst(first, Error::fromErrno());
            continue;
        }
        // Items go before their records, so a run cut short among the items leaves the records in
        // place.
        for (const char *part : { "files", "info" }) {
            const Fd sub(::openat(trash.get(), part, kFolderFlags));
            if (sub.get() < 0) {
                if (errno != ENOENT)
                    keepFirst(first, Error::fromErrno());
                continue;
            }
            auto names = entriesOf(sub.get());
            if (!names) {
                keepFirst(first, names.error());
                continue;
            }
            for (const QByteArray &name : *names)
                removeEntry(sub.get(), name, first);
        }
        if (::unlinkat(trash.get(), "directorysizes", 0) != 0 && errno != ENOENT)
            keepFirst(first, Error::fromErrno());
    }
    if (first)
        return *first;
    return {};
}

} // namespace tarnwell::trash
