#include "core/fs/foldersize.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/fs/mountid.h"
#include "core/fs/xattr.h"
#include "core/util/cpus.h"

namespace tarnwell {

namespace {

constexpr char kResourceForkKey[] = "user.com.apple.ResourceFork";
constexpr size_t kDirentBufferSize = 256 * 1024;
// Helpers join only once the walk has proved to be more than a handful of entries.
constexpr uint64_t kEntriesBeforeHelpers = 2048;
// Files of one folder handed to another thread at a time, and how many such slices may wait:
// a folder of a million files is counted by every thread, not by the one that lists it.
constexpr size_t kSliceFiles = 512;
constexpr size_t kWaitingSlicesPerThread = 2;
// Folders kept open for their subfolders, across every walk of the process, and at most a
// quarter of the descriptor limit. Beyond that a folder is closed once listed, and its
// subfolders are opened by their path below the nearest open folder above them (the walked
// folder always is). As the budget runs low, only folders farther from the nearest open one
// above are kept, each halving of what is left doubling that distance, so that a very deep
// tree still opens its folders by short paths.
constexpr int kMostKeptOpen = 256;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::atomic<int> g_keptOpen { 0 };

int keptOpenLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMostKeptOpen;
    return static_cast<int>(std::min<rlim_t>(kMostKeptOpen, limit.rlim_cur / 4));
}

int64_t saturatingAdd(int64_t a, int64_t b)
{
    // Tests before adding, since signed overflow is undefined. Only a positive `b` is guarded,
    // which suits the sizes added here.
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b)
        return std::numeric_limits<int64_t>::max();
    return a + b;
}

// Failures that say nothing is missing from the count: the entry may not be read, or it
// went away (or became something else) during the walk.
bool isExpectedFailure(int error)
{
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR
        || error == ELOOP;
}

struct Descriptor {
    explicit Descriptor(int f)
        : fd(f)
    { }
    ~Descriptor() { ::close(fd); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd;
};

// A listed folder whose subfolders are still to be entered. `open` is set before any of
// them is handed out and never changes after.
struct Folder {
    ~Folder()
    {
        if (counted)
            g_keptOpen.fetch_sub(1, std::memory_order_relaxed);
    }
    std::shared_ptr<const Folder> parent;
    std::string name; // in the parent; the walked folder's whole path
    std::shared_ptr<Descriptor> open;
    bool counted = false; // `open` counts against the process's budget
    int closedAbove = 0; // folders between it and the nearest open one above
};

// Whether a folder `closedAbove` folders below the nearest open one is worth a descriptor
// when `used` of `limit` are taken.
bool worthKeeping(int closedAbove, int used, int limit)
{
    if (used >= limit)
        return false;
    int spacing = 1;
    for (int free = limit - used; free * 2 <= limit; free *= 2)
        spacing *= 2;
    return closedAbove + 1 >= spacing;
}

// A folder to enter, or, with `in`, a slice of regular files (names ending in NUL) to count.
struct Task {
    std::shared_ptr<const Folder> parent;
    std::string name;
    std::shared_ptr<Descriptor> in;
    std::string files;
};

// Opens the folder at `relative` below `dirFd`, following no link on the way. -1 with errno
// when it cannot.
int openBelow(int dirFd, const std::string &relative)
{
    open_how how {};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS)
        return static_cast<int>(fd);
    // Kernels before 5.6: one name at a time.
    int at = dirFd;
    for (size_t from = 0; from <= relative.size();) {
        const size_t slash = std::min(relative.find('/', from), relative.size());
        const int next = ::openat(at, relative.substr(from, slash - from).c_str(), kFolderFlags);
        const int error = errno;
        if (at != dirFd)
            ::close(at);
        errno = error;
        if (next < 0)
            return -1;
        at = next;
        from = slash + 1;
    }
    return at;
}

// Opens the folder `name` in `parent` (or the walked folder, for none), following no link:
// relative to the nearest open folder above it, in as few calls as PATH_MAX allows. -1 with
// errno when it cannot.
int openFolder(const Folder *parent, const std::string &name)
{
    if (!parent)
        return ::open(name.c_str(), kFolderFlags);
    if (parent->open)
        return ::openat(parent->open->fd, name.c_str(), kFolderFlags);
    std::vector<const std::string *> names { &name };
    const Folder *base = parent;
    for (; !base->open; base = base->parent.get())
        names.push_back(&base->name);
    int fd = base->open->fd;
    std::string relative;
    for (auto it = names.rbegin(); it != names.rend();) {
        relative = **it++;
        while (it != names.rend() && relative.size() + 1 + (*it)->size() < PATH_MAX)
            relative.append(1, '/').append(**it++);
        const int next = openBelow(fd, relative);
        const int error = errno;
        if (fd != base->open->fd)
            ::close(fd);
        errno = error;
        if (next < 0)
            return -1;
        fd = next;
    }
    return fd;
}

// The fixed head of a getdents64 record; the name follows it.
struct LinuxDirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
};
// Written out because sizeof LinuxDirent64 is 24 with its padding, while the name starts right
// after d_type: 8 + 8 + 2 + 1 = 19.
constexpr size_t kDirentNameOffset = 19;

// The size of a regular file's resource fork: one attribute-size read. A file system without
// user attributes says so once; the walk stays on one file system and asks no more.
int64_t resourceForkSize(int dirfd, const char *name, std::atomic<bool> &noUserAttributes)
{
    // Relaxed order is enough: a thread that sees the flag late merely makes one more failing
    // attribute call.
    if (noUserAttributes.load(std::memory_order_relaxed))
        return 0;
    const ssize_t size = xattr::getAt(dirfd, name, kResourceForkKey, nullptr, 0);
    if (size >= 0)
        return size;
    if (errno == ENOTSUP)
        noUserAttributes.store(true, std::memory_order_relaxed);
    return 0;
}

class Walk {
public:
    Walk(uint64_t mount, int maxThreads, std::stop_token stop)
        : m_mount(mount)
        , m_maxThreads(std::max(1, maxThreads))
        , m_keptOpenLimit(keptOpenLimit())
        , m_stop(std::move(stop))
    { }

    FolderTotals run(Task root)
    {
        m_pending.push_back(std::move(root));
        work();
        for (std::thread &t : m_helpers)
            t.join();
        // Read after the joins, because each helper adds its share only as it leaves work().
        return m_totals;
    }

private:
    struct Local {
        FolderTotals totals;
        std::vector<char> buffer = std::vector<char>(kDirentBufferSize);
        std::vector<Task> found;
        uint64_t seen = 0; // entries since the last report to the walk
    };

    void work()
    {
        Local local;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock,
                [this] { return !m_pending.empty() || m_active == 0 || m_stop.stop_requested(); });
            if (m_stop.stop_requested()) {
                // The folders still waiting are closed with their tasks.
                m_pending.clear();
                m_totals.stopped = true;
                m_wake.notify_all();
                break;
            }
            if (m_pending.empty())
                break;
            Task task = std::move(m_pending.back());
            m_pending.pop_back();
            if (task.in)
                --m_waitingSlices;
            ++m_active;
            lock.unlock();
            if (task.in)
                countFiles(task.in->fd, task.files, local);
            else
                enter(task, local);
            task = {};
            lock.lock();
            --m_active;
            m_seen += std::exchange(local.seen, 0);
            for (Task &t : local.found)
                m_pending.push_back(std::move(t));
            const size_t added = local.found.size();
            local.found.clear();
            maybeAddHelper();
            if (added > 1 || (m_pending.empty() && m_active == 0))
                m_wake.notify_all();
            else if (added == 1)
                m_wake.notify_one();
        }
        m_totals.size = saturatingAdd(m_totals.size, local.totals.size);
        m_totals.allocated = saturatingAdd(m_totals.allocated, local.totals.allocated);
        m_totals.files += local.totals.files;
        m_totals.folders += local.totals.folders;
        m_totals.skipped += local.totals.skipped;
    }

    // Called under the lock.
    void maybeAddHelper()
    {
        // The + 1 stands for the calling thread, so a limit of 1 adds no helper. Two waiting
        // folders are required because this thread will take one of them itself.
        if (static_cast<int>(m_helpers.size()) + 1 >= m_maxThreads || m_pending.size() < 2
            || m_seen < kEntriesBeforeHelpers)
            return;
        m_helpers.emplace_back([this] { work(); });
    }

    void passedOver(int error, Local &local)
    {
        if (!isExpectedFailure(error))
            ++local.totals.skipped;
    }

    void countFile(int fd, const char *name, const struct stat &st, Local &local)
    {
        if (!S_ISREG(st.st_mode))
            return;
        const int64_t fork = resourceForkSize(fd, name, m_noUserAttributes);
        auto &t = local.totals;
        t.size = saturatingAdd(t.size, saturatingAdd(st.st_size, fork));
        t.allocated = saturatingAdd(
            t.allocated, saturatingAdd(static_cast<int64_t>(st.st_blocks) * 512, fork));
        ++t.files;
    }

    void countFiles(int fd, const std::string &files, Local &local)
    {
        if (m_stop.stop_requested())
            return;
        for (size_t at = 0; at < files.size();) {
            const char *name = files.c_str() + at;
            at += std::strlen(name) + 1;
            struct stat st;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                passedOver(errno, local);
            else
                countFile(fd, name, st, local);
        }
    }

    // Counts `files` here or, when threads may help, hands it to them.
    void handOver(const std::shared_ptr<Descriptor> &in, std::string &files, Local &local)
    {
        if (m_maxThreads > 1) {
            std::unique_lock lock(m_mutex);
            if (m_waitingSlices < kWaitingSlicesPerThread * size_t(m_maxThreads)) {
                m_pending.push_back(Task { nullptr, {}, in, std::move(files) });
                ++m_waitingSlices;
                m_seen += std::exchange(local.seen, 0);
                maybeAddHelper();
                lock.unlock();
                m_wake.notify_one();
                files.clear();
                return;
            }
        }
        countFiles(in->fd, files, local);
        files.clear();
    }

    void enter(Task &task, Local &local)
    {
        const int fd = openFolder(task.parent.get(), task.name);
        if (fd < 0) {
            passedOver(errno, local);
            return;
        }
        auto self = std::make_shared<Descriptor>(fd);
        const auto id = identityAt(fd, "", AT_EMPTY_PATH);
        if (!id) {
            passedOver(errno, local);
            return;
        }
        if (id->mount != m_mount)
            return; // another mount, a bind mount of this device too: not entered
        ++local.totals.folders;
        auto folder = std::make_shared<Folder>();
        folder->parent = std::move(task.parent);
        if (folder->parent && !folder->parent->open)
            folder->closedAbove = folder->parent->closedAbove + 1;
        folder->name = std::move(task.name);
        const size_t foundBefore = local.found.size();
        std::string files;
        size_t fileCount = 0;

        while (!m_stop.stop_requested()) {
            const long got
                = ::syscall(SYS_getdents64, fd, local.buffer.data(), local.buffer.size());
            if (got < 0)
                passedOver(errno, local);
            if (got <= 0)
                break;
            for (long at = 0; at < got;) {
                const char *record = local.buffer.data() + at;
                LinuxDirent64 entry;
                std::memcpy(&entry, record, sizeof entry);
                at += entry.d_reclen;
                const char *name = record + kDirentNameOffset;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                    continue;
                ++local.seen;
                if (entry.d_type == DT_DIR) {
                    local.found.push_back(Task { folder, name, nullptr, {} });
                } else if (entry.d_type == DT_REG) {
                    files.append(name, std::strlen(name) + 1);
                    if (++fileCount == kSliceFiles) {
                        handOver(self, files, local);
                        fileCount = 0;
                    }
                } else if (entry.d_type == DT_UNKNOWN) {
                    struct stat st;
                    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                        passedOver(errno, local);
                    else if (S_ISDIR(st.st_mode))
                        local.found.push_back(Task { folder, name, nullptr, {} });
                    else
                        countFile(fd, name, st, local);
                }
            }
        }
        countFiles(fd, files, local);
        // Kept open for its subfolders while the budget allows; they find it again if not. The
        // walked folder always stays open: every path below is opened from it at worst.
        if (!folder->parent) {
            folder->open = std::move(self);
        } else if (local.found.size() > foundBefore) {
            const int used = g_keptOpen.fetch_add(1, std::memory_order_relaxed);
            if (worthKeeping(folder->closedAbove, used, m_keptOpenLimit)) {
                folder->open = std::move(self);
                folder->counted = true;
            } else {
                g_keptOpen.fetch_sub(1, std::memory_order_relaxed);
            }
        }
    }

    const uint64_t m_mount;
    const int m_maxThreads;
    const int m_keptOpenLimit;
    const std::stop_token m_stop;
    std::atomic<bool> m_noUserAttributes { false };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Task> m_pending;
    size_t m_waitingSlices = 0;
    std::vector<std::thread> m_helpers;
    int m_active = 0;
    uint64_t m_seen = 0;
    FolderTotals m_totals;
};

} // namespace

int FolderSize::defaultThreads() { return std::clamp(usableCpuCount(), 1, 12); }

FolderTotals FolderSize::measure(const QByteArray &nativePath, int maxThreads, std::stop_token stop)
{
    // A NUL would cut the path short at another folder.
    if (nativePath.contains('\0'))
        return {};
    const auto id = identityAt(AT_FDCWD, nativePath.constData(), AT_SYMLINK_NOFOLLOW);
    struct stat st;
    if (!id || ::lstat(nativePath.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    Walk walk(id->mount, maxThreads, std::move(stop));
    return walk.run(Task { nullptr, nativePath.toStdString(), nullptr, {} });
}

} // namespace tarnwell
