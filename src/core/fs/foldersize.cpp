#include "core/fs/foldersize.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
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
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/fs/xattr.h"
#include "core/util/cpus.h"

namespace tarnwell {

namespace {

constexpr char kResourceForkKey[] = "user.com.apple.ResourceFork";
constexpr size_t kDirentBufferSize = 256 * 1024;
// Helpers join only once the walk has proved to be more than a handful of folders.
constexpr uint64_t kEntriesBeforeHelpers = 2048;

int64_t saturatingAdd(int64_t a, int64_t b)
{
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b)
        return std::numeric_limits<int64_t>::max();
    return a + b;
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

// A folder to enter: its name inside a parent that stays open while it waits.
struct Task {
    std::shared_ptr<Descriptor> parent;
    std::string name;
};

// The fixed head of a getdents64 record; the name follows it.
struct LinuxDirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
};
constexpr size_t kDirentNameOffset = 19;

// The size of a regular file's resource fork: one attribute-size read. A file system without
// user attributes says so once; the walk stays on one file system and asks no more.
int64_t resourceForkSize(int dirfd, const char *name, std::atomic<bool> &noUserAttributes)
{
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
    Walk(dev_t device, int maxThreads, std::stop_token stop)
        : m_device(device)
        , m_maxThreads(std::max(1, maxThreads))
        , m_stop(std::move(stop))
    { }

    FolderTotals run(Task root)
    {
        m_pending.push_back(std::move(root));
        work();
        for (std::thread &t : m_helpers)
            t.join();
        return m_totals;
    }

private:
    struct Local {
        FolderTotals totals;
        std::vector<char> buffer = std::vector<char>(kDirentBufferSize);
        std::vector<Task> found;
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
            ++m_active;
            lock.unlock();
            enter(task, local);
            task = {};
            lock.lock();
            --m_active;
            m_seen += local.totals.files;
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
    }

    // Called under the lock.
    void maybeAddHelper()
    {
        if (static_cast<int>(m_helpers.size()) + 1 >= m_maxThreads || m_pending.size() < 2
            || m_seen < kEntriesBeforeHelpers)
            return;
        m_helpers.emplace_back([this] { work(); });
    }

    void enter(const Task &task, Local &local)
    {
        const int parentFd = task.parent ? task.parent->fd : AT_FDCWD;
        const int fd = ::openat(
            parentFd, task.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        auto self = std::make_shared<Descriptor>(fd);
        struct stat st;
        if (::fstat(fd, &st) != 0 || st.st_dev != m_device)
            return;
        ++local.totals.folders;

        while (!m_stop.stop_requested()) {
            const long got
                = ::syscall(SYS_getdents64, fd, local.buffer.data(), local.buffer.size());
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
                unsigned char type = entry.d_type;
                struct stat child;
                bool statted = false;
                if (type == DT_UNKNOWN) {
                    if (::fstatat(fd, name, &child, AT_SYMLINK_NOFOLLOW) != 0)
                        continue;
                    statted = true;
                    type = S_ISDIR(child.st_mode) ? DT_DIR
                        : S_ISREG(child.st_mode)  ? DT_REG
                                                  : DT_LNK;
                }
                if (type == DT_DIR) {
                    local.found.push_back(Task { self, name });
                } else if (type == DT_REG) {
                    if (!statted && ::fstatat(fd, name, &child, AT_SYMLINK_NOFOLLOW) != 0)
                        continue;
                    if (!S_ISREG(child.st_mode))
                        continue;
                    const int64_t fork = resourceForkSize(fd, name, m_noUserAttributes);
                    auto &t = local.totals;
                    t.size = saturatingAdd(t.size, saturatingAdd(child.st_size, fork));
                    t.allocated = saturatingAdd(t.allocated,
                        saturatingAdd(static_cast<int64_t>(child.st_blocks) * 512, fork));
                    ++t.files;
                }
            }
        }
    }

    const dev_t m_device;
    const int m_maxThreads;
    const std::stop_token m_stop;
    std::atomic<bool> m_noUserAttributes { false };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Task> m_pending;
    std::vector<std::thread> m_helpers;
    int m_active = 0;
    uint64_t m_seen = 0;
    FolderTotals m_totals;
};

} // namespace

int FolderSize::defaultThreads() { return std::clamp(usableCpuCount(), 1, 12); }

FolderTotals FolderSize::measure(const QByteArray &nativePath, int maxThreads, std::stop_token stop)
{
    struct stat st;
    if (::lstat(nativePath.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    Walk walk(st.st_dev, maxThreads, std::move(stop));
    return walk.run(Task { nullptr, nativePath.toStdString() });
}

} // namespace tarnwell
