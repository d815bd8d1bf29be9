/*
 * Finds, counts and empties a user's trash folders. The paths that trashFolders picks are the
 * input of both countItems and emptyFolders. For one run, Emptying carries the stop request, the
 * progress count and the outcome: emptyFolder opens a trash folder with its two parts and hands
 * entries to the recursive remove, which works from open descriptors and uses paths only for
 * reports. A failure is noted in the shared outcome and the run goes on with what else it can
 * reach.
 */
#include "core/fs/trashcan.h"

#include <cerrno>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fs/filecopy.h"
#include "core/fs/trash.h"
#include "core/util/fd.h"

namespace tarnwell::trash {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Fills `st` for a non-folder too, so callers read it only after a true answer.
bool isRealFolder(const QByteArray &path, struct stat *st)
{
    return ::lstat(path.constData(), st) == 0 && S_ISDIR(st->st_mode);
}

// The entry names of an open folder; the descriptor stays open and is not moved.
Result<std::vector<QByteArray>> entriesOf(int folderFd)
{
    // closedir closes the descriptor it was given, so the stream gets a duplicate and the caller's
    // stays open. The two share one read position, hence the rewind below: without it a folder
    // read before would look empty.
    const int copy = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return Error::fromErrno();
    DIR *dir = ::fdopendir(copy);
    if (!dir) {
        const Error error = Error::fromErrno();
        ::close(copy);
        return error;
    }
    std::unique_ptr<DIR, int (*)(DIR *)> closer(dir, ::closedir);
    ::rewinddir(dir);
    std::vector<QByteArray> names;
    // readdir answers null both at the end and on failure; only errno tells them apart. It is
    // cleared again after each entry because storing the name may change it.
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

// One emptying: where it stays (the trash folder's mount), what it left, whether to stop.
class Emptying {
public:
    Emptying(EmptyingControl *control, EmptyingOutcome &outcome)
        : m_control(control)
        , m_outcome(outcome)
    { }

    bool stopping()
    {
        // Once seen, the request stays in the outcome even if the flag is cleared later. Relaxed
        // order is enough, as the flag guards no other data.
        if (m_control && m_control->stop.load(std::memory_order_relaxed))
            m_outcome.stopped = true;
        return m_outcome.stopped;
    }
    void leave(const QByteArray &path, const Error &reason)
    {
        m_outcome.left.push_back({ path, reason });
    }
    void leaveMount(const QByteArray &path)
    {
        leave(path, Error { EBUSY, QStringLiteral("a file system is mounted here") });
    }
    void itemDone()
    {
        if (m_control)
            m_control->itemsDone.fetch_add(1, std::memory_order_relaxed);
    }

    // Removes the entry `name` of the folder `parentFd` (at `path`), a folder with all it
    // holds unless a mount is met below it; true when it is gone.
    bool remove(int parentFd, const QByteArray &name, const QByteArray &path, uint64_t mount)
    {
        // A stop answers false without an entry in `left`, so the folders above stay and so does
        // the item's record.
        if (stopping())
            return false;
        struct stat st { };
        if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return true;
            leave(path, Error::fromErrno());
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(parentFd, name.constData(), 0) == 0 || errno == ENOENT)
                return true;
            leave(path, Error::fromErrno());
            return false;
        }
        // If the entry was swapped for a link since fstatat, O_NOFOLLOW makes this fail and the
        // entry is left. From here on the descriptor pins the folder, whatever happens to its
        // name.
        const Fd folder(::openat(parentFd, name.constData(), kFolderFlags));
        if (folder.get() < 0) {
            leave(path, Error::fromErrno());
            return false;
        }
        // Checked before the mode is changed or an entry is read, so a mounted file system is not
        // altered.
        if (filecopy::mountOf(folder.get()) != mount) {
            leaveMount(path);
            return false;
        }
        // Removing entries needs write and search permission on the folder itself. A failed chmod
        // is not reported here; the removals below then fail with their own reasons.
        if (::fstat(folder.get(), &st) == 0 && st.st_uid == ::geteuid()
            && (st.st_mode & S_IRWXU) != S_IRWXU)
            ::fchmod(folder.get(), st.st_mode | S_IRWXU);
        // The names are read in full before the first removal, since a folder changed during
        // readdir may skip entries.
        auto names = entriesOf(folder.get());
        if (!names) {
            leave(path, names.error());
            return false;
        }
        // remove stands left of `&&` so that it runs for every child even after a failure. With
        // children a, b and c where b fails, a and c still go, and the folder stays with b. The
        // reason is noted at b, so the folder gets no entry of its own.
        bool all = true;
        for (const QByteArray &child : *names)
            all = remove(folder.get(), child, path + '/' + child, mount) && all;
        if (!all)
            return false;
        if (::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
            return true;
        leave(path, Error::fromErrno());
        return false;
    }

    void emptyFolder(const QByteArray &folder)
    {
        // A folder that is missing here is reported as left, while countItems passes over it.
        const Fd trash(::open(folder.constData(), kFolderFlags));
        if (trash.get() < 0) {
            leave(folder, Error::fromErrno());
            return;
        }
        const uint64_t mount = filecopy::mountOf(trash.get());
        const QByteArray filesPath = folder + "/files";
        const QByteArray infoPath = folder + "/info";
        const Fd files(::openat(trash.get(), "files", kFolderFlags));
        // Saved at once, because the next open may overwrite errno. Both parts are opened and
        // checked before anything is removed; a missing part (ENOENT) is no failure, and its loop
        // below is skipped.
        const int filesError = errno;
        const Fd info(::openat(trash.get(), "info", kFolderFlags));
        const int infoError = errno;
        // A mount on either part leaves the whole trash folder: items and records stay
        // together.
        for (const auto &[fd, error, path] : { std::tuple { files.get(), filesError, filesPath },
                 std::tuple { info.get(), infoError, infoPath } }) {
            if (fd < 0 && error != ENOENT) {
                leave(path, Error::fromErrno(error));
                return;
            }
            if (fd >= 0 && filecopy::mountOf(fd) != mount) {
                leaveMount(path);
                return;
            }
        }
        if (files.get() >= 0) {
            auto names = entriesOf(files.get());
            if (!names) {
                leave(filesPath, names.error());
                return;
            }
            // The item goes first and its record second: an interruption between them leaves a
            // record without an item, which the pass over "info" clears, and not an item whose
            // origin is lost.
            for (const QByteArray &name : *names) {
                if (stopping())
                    return;
                // The record goes with its item, and stays while any of the item does.
                if (remove(files.get(), name, filesPath + '/' + name, mount) && info.get() >= 0
                    && ::unlinkat(info.get(), (name + ".trashinfo").constData(), 0) != 0
                    && errno != ENOENT)
                    leave(infoPath + '/' + name + ".trashinfo", Error::fromErrno());
                // Counts items that had to be left as well, so progress can reach the total of
                // countItems.
                itemDone();
            }
        }
        if (info.get() >= 0) {
            auto names = entriesOf(info.get());
            if (!names) {
                leave(infoPath, names.error());
                return;
            }
            // Whatever is not the record of a present item goes, including names without the
            // suffix. The suffix has 10 characters: "a.txt.trashinfo" is kept while "files" holds
            // "a.txt". Without a "files" folder no record is kept.
            for (const QByteArray &name : *names) {
                if (stopping())
                    return;
                // Records of items that are left stay with them.
                struct stat st { };
                if (name.endsWith(".trashinfo") && files.get() >= 0
                    && ::fstatat(
                           files.get(), name.chopped(10).constData(), &st, AT_SYMLINK_NOFOLLOW)
                        == 0)
                    continue;
                remove(info.get(), name, infoPath + '/' + name, mount);
            }
        }
        // Not reached after a stop or when a part could not be listed; items left behind do not
        // hold it back.
        if (::unlinkat(trash.get(), "directorysizes", 0) != 0 && errno != ENOENT)
            leave(folder + "/directorysizes", Error::fromErrno());
    }

private:
    EmptyingControl *m_control;
    EmptyingOutcome &m_outcome;
};

} // namespace

std::vector<QByteArray> trashFolders(
    const QByteArray &home, const std::vector<MountEntry> &mounts, uid_t uid)
{
    std::vector<QByteArray> folders;
    // Device and inode identify a folder whatever its path. A file system mounted at both /mnt/a
    // and /mnt/b gives the same pair twice, and the path met first is kept.
    std::set<std::pair<dev_t, ino_t>> seen;
    // Called right after a check of `path` left its status in `st`.
    const auto add = [&folders, &seen](const QByteArray &path, const struct stat &st) {
        if (seen.insert({ st.st_dev, st.st_ino }).second)
            folders.push_back(path);
    };
    struct stat st { };
    if (isRealFolder(home, &st))
        add(home, st);
    const QByteArray uidText = QByteArray::number(static_cast<qulonglong>(uid));
    for (const MountEntry &mount : mounts) {
        // For user 1000, "/media/usb" gives "/media/usb/.Trash/1000" and "/media/usb/.Trash-1000";
        // the root "/" already ends in a slash and gets no second one. Both folders are listed
        // when both exist.
        QByteArray top = mount.mountPoint;
        if (!top.endsWith('/'))
            top += '/';
        // A shared ".Trash" counts only when it is a real sticky folder, so nobody else
        // can plant a link there that the walk would trust.
        if (isRealFolder(top + ".Trash", &st) && (st.st_mode & S_ISVTX)
            && isRealFolder(top + ".Trash/" + uidText, &st) && st.st_uid == uid)
            add(top + ".Trash/" + uidText, st);
        if (isRealFolder(top + ".Trash-" + uidText, &st) && st.st_uid == uid)
            add(top + ".Trash-" + uidText, st);
    }
    return folders;
}

std::vector<QByteArray> userTrashFolders()
{
    return trashFolders(homeTrash(), currentMounts(), ::geteuid());
}

// Counts the direct entries of "files": a folder with a thousand files in it is one item. A
// missing trash or "files" folder adds nothing and is no error.
ItemCount countItems(const std::vector<QByteArray> &folders)
{
    ItemCount count;
    for (const QByteArray &folder : folders) {
        const Fd trash(::open(folder.constData(), kFolderFlags));
        if (trash.get() < 0) {
            if (errno != ENOENT)
                count.unreadable.push_back({ folder, Error::fromErrno() });
            continue;
        }
        const Fd files(::openat(trash.get(), "files", kFolderFlags));
        if (files.get() < 0) {
            if (errno != ENOENT)
                count.unreadable.push_back({ folder + "/files", Error::fromErrno() });
            continue;
        }
        auto names = entriesOf(files.get());
        if (!names) {
            count.unreadable.push_back({ folder + "/files", names.error() });
            continue;
        }
        count.items += static_cast<int>(names->size());
    }
    return count;
}

// `stopped` is set only where work was about to start; a request that comes after the last check
// leaves it false.
EmptyingOutcome emptyFolders(const std::vector<QByteArray> &folders, EmptyingControl *control)
{
    EmptyingOutcome outcome;
    Emptying emptying(control, outcome);
    for (const QByteArray &folder : folders) {
        if (emptying.stopping())
            break;
        emptying.emptyFolder(folder);
    }
    return outcome;
}

} // namespace tarnwell::trash
