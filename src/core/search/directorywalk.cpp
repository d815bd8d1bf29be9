/*
 * Walks a folder tree with several threads and hands the matches to one caller in calls limited by
 * count and time. The first call starts a session, kept in the SearchState, whose workers go on
 * between calls. Workers take folders from a shared stack, read them, put the subfolders back and
 * gather matches in chunks for a bounded queue. The caller empties that queue into a list of its
 * own and copies out what fits. The walk is over once the stack is empty and no worker is reading;
 * the search is done once the workers have ended and the queue is empty too.
 */
#include "core/search/directorywalk.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <string>
#include <optional>
#include <thread>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QString>

#include "core/fs/finderinfo.h"
#include "core/fs/foldersize.h"
#include "core/fs/mountid.h"
#include "core/fs/package.h"
#include "core/fs/xattr.h"
#include "core/search/namematcher.h"

namespace tarnwell {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kQueueCapacity = 32768; // matches waiting for the caller
constexpr size_t kChunk = 256; // matches a worker gathers before handing over
// 32768 / 256 + 16 = 144 chunks: a queue full of full chunks and 16 more. Any beyond that are
// freed.
constexpr size_t kSpareChunks = kQueueCapacity / kChunk + 16;
constexpr auto kFlushInterval = std::chrono::milliseconds(2);
constexpr size_t kDirentBuffer = 64 * 1024;
constexpr size_t kPathBytesPerMatch = 64; // room first reserved for a call's paths
constexpr std::array<std::string_view, 4> kInappropriate = { "/proc", "/sys", "/dev", "/run" };

// Stands in for file systems that give no type with a directory entry. The walk only tells folders
// and links from the rest, so a socket, which comes out as DT_UNKNOWN, counts as a file.
unsigned char typeFromMode(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return DT_DIR;
    case S_IFLNK:
        return DT_LNK;
    case S_IFREG:
        return DT_REG;
    default:
        return DT_UNKNOWN; // some other kind of non-folder
    }
}

// The mount a descriptor lies on.
bool mountOf(int fd, uint64_t &mount)
{
    const auto id = identityAt(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
    // On failure `mount` keeps its old value, so the result has to be checked first.
    if (id)
        mount = id->mount;
    return id.has_value();
}

// Matches travel from a worker to the caller in chunks: the paths' bytes in one buffer,
// so that a worker allocates once per chunk and the caller makes each path itself.
struct Entry {
    // Offsets count from the start of Chunk::bytes, not from a pointer, because that buffer moves
    // as it grows. nameOffset counts from the start of the path.
    uint32_t offset;
    uint32_t length;
    uint32_t nameOffset;
    uint16_t finderFlags;
    bool hasFullPath;
    bool isFolder;
    bool isSymlink;
    uint64_t objectId;
};

struct Chunk {
    std::string bytes;
    std::vector<Entry> entries;
};

// The mount points strictly under `root` from /proc/self/mountinfo; none when it cannot
// be read. Only these folders need their mount id compared.
std::optional<std::unordered_set<std::string>> mountPointsUnder(const std::string &root)
{
    // The table names mount points by their resolved paths; the walk's paths start with the
    // root as given, which may pass through a symbolic link.
    char *resolved = ::realpath(root.c_str(), nullptr);
    // Without a table the walk compares the mount id of every folder, which costs a call for each
    // but skips the same mounts.
    if (!resolved)
        return std::nullopt;
    const std::string real = resolved;
    std::free(resolved);
    FILE *f = std::fopen("/proc/self/mountinfo", "re");
    if (!f)
        return std::nullopt;
    std::unordered_set<std::string> points;
    // The closing slash keeps "/home2" from passing as a folder under "/home".
    const std::string prefix = real == "/" ? "/" : real + "/";
    char *line = nullptr;
    size_t cap = 0;
    while (::getline(&line, &cap, f) > 0) {
        // Fields: id, parent id, major:minor, root, mount point, ...
        const char *p = line;
        // Steps past four spaces: in "24 1 8:2 / /home rw" `p` then stands at "/home".
        for (int field = 0; field < 4 && p; ++field) {
            p = std::strchr(p, ' ');
            if (p)
                ++p;
        }
        if (!p)
            continue;
        std::string point;
        for (; *p && *p != ' ' && *p != '\n'; ++p) {
            // Octal escapes for space, tab, newline and backslash.
            if (*p == '\\' && p[1] >= '0' && p[1] <= '3' && p[2] >= '0' && p[2] <= '7'
                && p[3] >= '0' && p[3] <= '7') {
                // "\040" gives 0 << 6 | 4 << 3 | 0 = 32, a space. A first digit of at most 3 keeps
                // the value within one byte.
                point.push_back(char((p[1] - '0') << 6 | (p[2] - '0') << 3 | (p[3] - '0')));
                p += 3;
            } else {
                point.push_back(*p);
            }
        }
        // The size test leaves out the root itself. With root "/home/me" linking to "/data/me",
        // the point "/data/me/usb" is stored as "/home/me/usb". It must be joined just as
        // readFolder() joins its paths, or the lookup there would miss it.
        if (point.size() > prefix.size() && point.compare(0, prefix.size(), prefix) == 0)
            points.insert((root == "/" ? std::string() : root) + "/" + point.substr(prefix.size()));
    }
    std::free(line);
    std::fclose(f);
    return points;
}

// One running walk: the worker threads and all they share. m_stackLock guards the stack and
// m_busy; m_queueLock guards the queue, its counters and m_running; m_spareLock guards the spare
// chunks. No method holds two of them at once, so there is no lock order to keep. m_local and
// m_localTaken belong to the calling thread and have no lock.
class WalkSession final : public SearchState::Session {
public:
    WalkSession(QByteArray root, uint64_t rootMount, FileSystemId fsid, uint32_t options,
        const SearchBlock &block, int threads)
        : m_root(root.toStdString())
        , m_rootMount(rootMount)
        , m_fsid(fsid)
        , m_options(options)
        , m_wantFinderInfo(
              (block.returnAttributes & catalog::kAttrFinderInfo) != 0 && !block.finderFlagsUnread)
        , m_finderInfoName(xattr::linuxName(QString::fromLatin1(xattr::kFinderInfo)).toStdString())
    {
        m_prefilter = block.prefilter;
        // A caller's prefilter takes the place of the name term. With neither, or with an empty
        // term, names are not tested at all.
        if (!m_prefilter && (block.searchAttributes & catalog::kAttrName)) {
            const QByteArray term = catalog::termOf(block.searchParams1, block.sizeOfSearchParams1);
            if (!term.isEmpty()) {
                const QStringList terms { QString::fromUtf8(term) };
                auto prepared = std::make_shared<NameMatcher>(
                    (options & catalog::kMatchPartialNames) ? NameSearchOption::contains(terms)
                                                            : NameSearchOption::is(terms),
                    true);
                // Runs once in each worker, which gets a copy of the prepared matcher, so that no
                // two threads use the same one.
                m_prefilter = [prepared]() -> SearchBlock::Prefilter {
                    return [matcher = std::make_shared<NameMatcher>(*prepared)](
                               std::string_view n, bool, bool) { return matcher->matches(n); };
                };
            }
        }
        m_mountPoints = mountPointsUnder(m_root);
        m_stack.push_back(m_root);
        // The workers read the prefilter and mount points without a lock, so these must be
        // complete before the first thread starts. m_running is set here too, since a worker may
        // end and lower it before the loop has started the last one.
        m_running = threads;
        for (int i = 0; i < threads; ++i)
            m_workers.emplace_back([this] { work(); });
    }

    ~WalkSession() override
    {
        // Workers may be asleep for folders or for queue space; without the wake the joins would
        // not return. They must be joined before the members they use are destroyed.
        wake();
        for (std::thread &t : m_workers)
            t.join();
    }

    void wake() override
    {
        m_stop.store(true);
        {
            // m_stop is set outside the lock, so a worker may have tested it already and not yet
            // be asleep. Taking the lock once waits until that worker sleeps or has moved on, so
            // the notify cannot fall in between.
            std::lock_guard g(m_stackLock);
        }
        m_stackReady.notify_all();
        {
            std::lock_guard g(m_queueLock);
        }
        m_dataReady.notify_all();
        m_spaceFree.notify_all();
    }

    CatalogResult call(const SearchBlock &block, CatalogResults &out)
    {
        // A limit of 0 counts as 1; otherwise each call would return `more` with nothing and the
        // search would never end.
        const size_t max = std::max<uint32_t>(block.maxMatches, 1);
        if (out.bytes.capacity() == 0)
            out.bytes.reserve(qsizetype(max * kPathBytesPerMatch));
        out.matches.reserve(max);
        const auto start = Clock::now();
        const auto deadline = start + block.timeLimit;
        // With matches in hand, a call returns sooner, so the first results show at once.
        const auto early = start + block.timeLimit / 4;
        for (;;) {
            takeLocal(out, max);
            // A stopped walk also reports `more`, since it cannot claim to have seen everything.
            if (out.size() >= max || m_stop.load())
                return { CatalogStatus::more, 0 };
            std::unique_lock lock(m_queueLock);
            if (!m_queue.empty()) {
                // Everything waiting moves to the caller's side at once; the workers go on.
                for (Chunk &c : m_queue)
                    m_local.push_back(std::move(c));
                m_queue.clear();
                m_queued = 0;
                lock.unlock();
                m_spaceFree.notify_all();
                continue;
            }
            // Tested under the lock and only with the queue empty: each worker flushes before it
            // lowers m_running, so at 0 no match can still be on its way.
            if (m_running == 0)
                return { CatalogStatus::done, 0 };
            const auto now = Clock::now();
            if (now >= deadline || (!out.empty() && now >= early))
                return { CatalogStatus::more, 0 };
            // Before the early point only a full call is worth waking for; after it, any match.
            m_callerWaitsFor = now >= early ? 1 : max - out.size();
            m_dataReady.wait_until(lock, now >= early ? deadline : early);
            m_callerWaitsFor = 0;
        }
    }

private:
    // What one thread keeps for itself, hence without a lock; the buffers are reused from folder
    // to folder.
    struct Worker {
        std::vector<char> dirents = std::vector<char>(kDirentBuffer);
        Chunk chunk;
        std::vector<std::string> folders;
        std::string path;
        SearchBlock::Prefilter prefilter;
        Clock::time_point lastFlush = Clock::now();
    };

    void work()
    {
        Worker w;
        w.chunk = spareChunk();
        if (m_prefilter)
            w.prefilter = m_prefilter();
        for (;;) {
            std::string folder;
            {
                std::unique_lock lock(m_stackLock);
                if (m_stack.empty() && !w.chunk.entries.empty()) {
                    // About to wait: what this worker holds must not wait with it.
                    lock.unlock();
                    flush(w);
                    lock.lock();
                }
                // An empty stack alone is not the end, because a busy worker may still bring
                // subfolders. Only with m_busy at 0 as well can nothing more come.
                m_stackReady.wait(
                    lock, [this] { return m_stop.load() || !m_stack.empty() || m_busy == 0; });
                if (m_stop.load() || m_stack.empty())
                    break;
                // Taking the newest folder goes deep first, which keeps the stack smaller than
                // going level by level.
                folder = std::move(m_stack.back());
                m_stack.pop_back();
                // Raised under the same lock as the pop. Otherwise another worker could see an
                // empty stack with nobody busy and quit too early.
                ++m_busy;
            }
            readFolder(folder, w);
            if (!w.chunk.entries.empty()
                && (w.chunk.entries.size() >= kChunk
                    || Clock::now() - w.lastFlush >= kFlushInterval))
                flush(w);
            bool wakeAll;
            {
                std::lock_guard lock(m_stackLock);
                for (std::string &f : w.folders)
                    m_stack.push_back(std::move(f));
                // Lowered only after the subfolders are on the stack, in the same locked step, for
                // the same reason.
                --m_busy;
                // The last busy worker wakes everyone, since the others may now have to end. A
                // single new folder needs only one waiter.
                wakeAll = m_busy == 0 || w.folders.size() > 1;
            }
            if (wakeAll)
                m_stackReady.notify_all();
            else if (!w.folders.empty())
                m_stackReady.notify_one();
            w.folders.clear();
        }
        // The last matches must be queued before m_running drops, because call() takes 0 to mean
        // that nothing more will come.
        flush(w);
        {
            std::lock_guard lock(m_queueLock);
            --m_running;
        }
        m_dataReady.notify_all();
    }

    // Moves the worker's chunk to the queue and gives it an empty one. When the queue is full this
    // waits, so a caller that pauses between calls brings the walk to a halt instead of letting
    // memory grow. After a stop the chunk's matches are dropped.
    void flush(Worker &w)
    {
        w.lastFlush = Clock::now();
        if (w.chunk.entries.empty())
            return;
        const size_t n = w.chunk.entries.size();
        bool wakeCaller = false;
        {
            std::unique_lock lock(m_queueLock);
            // With 32600 entries queued, a chunk of 256 waits, as 32856 is over the capacity.
            m_spaceFree.wait(lock,
                [&] { return m_stop.load() || m_queued + n <= kQueueCapacity || m_queued == 0; });
            if (!m_stop.load()) {
                m_queue.push_back(std::move(w.chunk));
                m_queued += n;
            }
            // Wake the caller only once it can fill its call; its own deadline does the rest.
            wakeCaller = m_callerWaitsFor > 0 && m_queued >= m_callerWaitsFor;
        }
        // The old chunk was moved from, or is to be discarded after a stop; either way the worker
        // needs an empty one.
        w.chunk = spareChunk();
        if (wakeCaller)
            m_dataReady.notify_one();
    }

    // Chunks are reused, so that a long walk does not keep asking for fresh memory.
    Chunk spareChunk()
    {
        {
            std::lock_guard g(m_spareLock);
            if (!m_spare.empty()) {
                Chunk c = std::move(m_spare.back());
                m_spare.pop_back();
                return c;
            }
        }
        Chunk c;
        c.bytes.reserve(kChunk * 96);
        c.entries.reserve(kChunk);
        return c;
    }

    void recycle(Chunk &&c)
    {
        // clear() keeps the allocated room, which is what makes a spare chunk worth keeping.
        c.bytes.clear();
        c.entries.clear();
        std::lock_guard g(m_spareLock);
        // When there are enough spares the chunk is not moved from, and its memory goes when
        // takeLocal() pops it.
        if (m_spare.size() < kSpareChunks)
            m_spare.push_back(std::move(c));
    }

    // Hands over matches already on the caller's side.
    void takeLocal(CatalogResults &out, size_t max)
    {
        while (out.size() < max && !m_local.empty()) {
            Chunk &c = m_local.front();
            // m_localTaken keeps the place between calls. With two chunks of 256 and a limit of
            // 500, the call takes 256 and then 244, and the next one goes on at entry 244 of the
            // second chunk.
            while (out.size() < max && m_localTaken < c.entries.size()) {
                const Entry &e = c.entries[m_localTaken++];
                CatalogMatch m;
                m.hasFullPath = e.hasFullPath;
                m.nameOffset = qsizetype(e.nameOffset);
                // The walk does not enter other mounts, so the root's id serves for each match.
                m.fileSystemId = m_fsid;
                m.objectId = e.objectId;
                m.isFolder = e.isFolder;
                m.isSymlink = e.isSymlink;
                m.finderFlags = e.finderFlags;
                out.add(QByteArrayView(c.bytes.data() + e.offset, qsizetype(e.length)), m);
            }
            if (m_localTaken == c.entries.size()) {
                // `c` refers to the front of m_local, so it has to be recycled before the pop.
                recycle(std::move(c));
                m_local.pop_front();
                m_localTaken = 0;
            }
        }
    }

    // The Finder flags of `name` in the open folder `dirFd` (whose full path is `path`).
    uint16_t finderFlags(int dirFd, const char *name, const std::string &path, bool isSymlink)
    {
        // Symbolic links cannot carry user attributes on Linux.
        if (isSymlink || m_noFinderInfo.load(std::memory_order_relaxed) || path.size() >= PATH_MAX)
            return 0;
        unsigned char info[FinderInfo::kSize];
        const ssize_t got = xattr::getAt(dirFd, name, m_finderInfoName.c_str(), info, sizeof info);
        // The flags are bytes 8 and 9, high byte first: 0x40 and 0x00 give 0x4000. In a record of
        // 9 bytes the low byte counts as 0; a shorter one has no flags.
        if (got >= 0)
            return got >= 10 ? uint16_t(info[8] << 8 | info[9])
                             : (got == 9 ? uint16_t(info[8] << 8) : 0);
        if (errno == ERANGE) {
            // A record longer than 32 bytes: its first 32 count.
            std::vector<unsigned char> big(65536);
            const ssize_t n
                = ::lgetxattr(path.c_str(), m_finderInfoName.c_str(), big.data(), big.size());
            return n >= 10 ? uint16_t(big[8] << 8 | big[9]) : 0;
        }
        // The walk stays on one mount, so one such answer holds for all of it and spares the other
        // workers the call. Relaxed order is enough: a worker that sees the flag late only makes
        // one more failing call.
        if (errno == ENOTSUP)
            m_noFinderInfo.store(true, std::memory_order_relaxed);
        return 0;
    }

    void readFolder(const std::string &folder, Worker &w)
    {
        // The root is the one folder that may be reached through a link (a linked home).
        const int fd = ::open(folder.c_str(),
            O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder == m_root ? 0 : O_NOFOLLOW));
        // A folder that cannot be opened, for lack of permission or because it is gone or has
        // become a link since it was listed, adds nothing and the walk goes on.
        if (fd < 0)
            return;
        uint64_t mount = 0;
        const bool maybeMountPoint = !m_mountPoints || m_mountPoints->count(folder) > 0;
        if (folder != m_root && maybeMountPoint && (!mountOf(fd, mount) || mount != m_rootMount)) {
            ::close(fd); // a mount point: returned with its parent's entries, not entered
            return;
        }
        const bool atTop = folder == "/";
        const bool skipInvisible = m_options & catalog::kSkipInvisibles;
        const bool skipPackages = m_options & catalog::kSkipPackages;
        const bool matchFolders = m_options & catalog::kMatchFolders;
        const bool matchFiles = m_options & catalog::kMatchFiles;
        // For "/usr" the base is 4 and names start at 5; for "/" it is 0 and names start at 1,
        // which avoids a double slash.
        const size_t base = atTop ? 0 : folder.size();
        w.path.assign(folder, 0, base);
        w.path.push_back('/');

        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, w.dirents.data(), w.dirents.size());
            // The end of the folder (0) and a read error (below 0) both end the reading; matches
            // found so far are kept.
            if (n <= 0 || m_stop.load(std::memory_order_relaxed))
                break;
            for (long at = 0; at < n;) {
                const auto *d = reinterpret_cast<const struct dirent64 *>(w.dirents.data() + at);
                // Advanced before any `continue` below, or a skipped entry would be read again
                // without end.
                at += d->d_reclen;
                const char *rawName = d->d_name;
                if (rawName[0] == '.'
                    && (rawName[1] == 0 || (rawName[1] == '.' && rawName[2] == 0)))
                    continue;
                if (skipInvisible && rawName[0] == '.')
                    continue;
                unsigned char type = d->d_type;
                if (type == DT_UNKNOWN) {
                    struct stat st { };
                    if (::fstatat(fd, rawName, &st, AT_SYMLINK_NOFOLLOW) != 0)
                        continue;
                    type = typeFromMode(st.st_mode);
                }
                const bool isFolder = type == DT_DIR;
                const bool isSymlink = type == DT_LNK;
                const std::string_view name(rawName);
                // Cuts the previous name off and keeps the folder with its slash.
                w.path.resize(base + 1);
                w.path.append(name);
                // PATH_MAX includes the closing NUL, so the path must stay below it. An entry with
                // a longer path is returned without the name test or a look at its flags, and is
                // not entered.
                const bool hasFullPath = w.path.size() < PATH_MAX;

                bool returned = isFolder ? matchFolders : matchFiles;
                // The name test comes before the attribute read below, so that names that fail it
                // usually cost no further system call.
                if (returned && hasFullPath && w.prefilter)
                    returned = w.prefilter(name, isFolder, isSymlink);
                uint16_t flags = 0;
                if (hasFullPath
                    && ((returned && m_wantFinderInfo) || skipInvisible
                        || (skipPackages && isFolder)))
                    flags = finderFlags(fd, rawName, w.path, isSymlink);
                // Skipping here also leaves out everything below an invisible folder, as it never
                // reaches w.folders.
                if (skipInvisible && (flags & FinderInfo::kInvisible))
                    continue;
                if (returned) {
                    w.chunk.entries.push_back(
                        { uint32_t(w.chunk.bytes.size()), uint32_t(w.path.size()),
                            uint32_t(base + 1), m_wantFinderInfo ? flags : uint16_t(0), hasFullPath,
                            isFolder, isSymlink, uint64_t(d->d_ino) });
                    // Appended after the entry is made, because the entry's offset is the size of
                    // `bytes` before this path.
                    w.chunk.bytes.append(w.path);
                    if (w.chunk.entries.size() >= kChunk)
                        flush(w);
                }
                // Whether the folder itself matched plays no part: its contents are searched
                // either way.
                if (!isFolder || !hasFullPath)
                    continue;
                // The package was already offered as a match above; only its contents are left
                // out.
                if (skipPackages
                    && isPackageFolder(QByteArrayView(name.data(), qsizetype(name.size())), flags))
                    continue;
                // Applies only to a walk from "/": a search whose root is "/proc" itself still
                // reads it.
                if (atTop && (m_options & catalog::kSkipInappropriate)
                    && std::find(
                           kInappropriate.begin(), kInappropriate.end(), std::string_view(w.path))
                        != kInappropriate.end())
                    continue;
                // Kept aside until the folder is read, so that work() puts all subfolders on the
                // stack under one lock.
                w.folders.push_back(w.path);
            }
        }
        ::close(fd);
    }

    const std::string m_root;
    const uint64_t m_rootMount;
    const FileSystemId m_fsid;
    const uint32_t m_options;
    const bool m_wantFinderInfo;
    const std::string m_finderInfoName;
    std::function<SearchBlock::Prefilter()> m_prefilter;
    std::optional<std::unordered_set<std::string>> m_mountPoints;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_noFinderInfo { false };

    std::mutex m_stackLock;
    std::condition_variable m_stackReady;
    std::vector<std::string> m_stack;
    // Workers that have taken a folder and not yet put back its subfolders.
    int m_busy = 0;

    std::mutex m_queueLock;
    std::condition_variable m_dataReady;
    std::condition_variable m_spaceFree;
    std::deque<Chunk> m_queue;
    size_t m_queued = 0; // entries in m_queue
    size_t m_callerWaitsFor = 0; // entries the waiting caller still has room for
    int m_running = 0;

    std::mutex m_spareLock;
    std::vector<Chunk> m_spare;

    // The caller's side.
    std::deque<Chunk> m_local;
    size_t m_localTaken = 0;

    std::vector<std::thread> m_workers;
};

} // namespace

DirectoryWalkCatalog::DirectoryWalkCatalog(int threads)
    : m_threads(threads > 0 ? threads : defaultThreads())
{ }

// Both walks are bound by the same per-entry system calls.
int DirectoryWalkCatalog::defaultThreads() { return FolderSize::defaultThreads(); }

CatalogResult DirectoryWalkCatalog::search(
    const QByteArray &root, const SearchBlock &block, uint32_t options, SearchState &state)
{
    if (block.results == nullptr)
        return { CatalogStatus::failed, EINVAL };
    block.results->clear();
    // A start ends any earlier session in this state and begins anew. Later calls keep the root,
    // options and prefilter of the first; only their match and time limits and the result buffer
    // count.
    if ((options & catalog::kStart) || state.session() == nullptr) {
        state.reset();
        // A NUL would cut the root short at another folder.
        if (root.contains('\0'))
            return { CatalogStatus::failed, EINVAL };
        const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return { CatalogStatus::failed, errno };
        uint64_t mount = 0;
        struct statfs fs { };
        const bool ok = mountOf(fd, mount) && ::fstatfs(fd, &fs) == 0;
        // Saved at once, as close() may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (!ok)
            return { CatalogStatus::failed, err };
        FileSystemId fsid;
        std::memcpy(fsid.val, &fs.f_fsid, sizeof fsid.val);
        state.setSession(
            std::make_unique<WalkSession>(root, mount, fsid, options, block, m_threads));
    }
    // The cast holds only if the session was made here, so a SearchState must not be passed
    // between different kinds of catalog without kStart.
    return static_cast<WalkSession *>(state.session())->call(block, *block.results);
}

} // namespace tarnwell
