// Runs one search and prints the matching paths, one per line, through a large buffer.
//   search-bench --root DIR [criteria] [--threads N] [--mode walk|engine|floor|bare] [--stats]
//                [--cancel-after MS]
// Criteria: --contains T (repeatable) [--or] | --starts T | --ends T | --is T |
//   --matches PATTERN | --length N; --case-sensitive (default: ignoring case); --negate;
//   --extension E [--not-extension]; --visible | --invisible; --include-packages;
//   --packages | --no-packages; --folders | --files [KIND] | --symlinks | --stationery | --alias.
// --mode walk prints what the directory walk returns for the criteria's options word,
// without the engine's post-filters. --mode floor ignores the criteria and prints what
// "visible only" with package contents finds, by the least work that query needs: a bare
// parallel walk (same thread count, one folder stack) that skips dot-names and reads the
// Finder information of every other entry but symbolic links once, leaving out and not
// entering the flagged ones. It keeps none of the walk's other rules (mount points, long
// paths), so it is a floor to measure against, not a search. --mode bare is the floor of
// "everything" with package contents the same way: every entry, dot-names too, and no
// Finder information read. --stats prints to
// standard error the number of catalog calls, the batch sizes, the time to the first batch and the
// largest gap between batches; with --cancel-after, also the time from the cancel to the
// completion. A closed pipe ends the search and the program quietly with status 0.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <condition_variable>
#include <deque>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/search/directorywalk.h"
#include "core/search/searchengine.h"

using namespace tarnwell;
using Clock = std::chrono::steady_clock;

namespace {

// Collects lines for standard output and writes them in blocks of about 1 MiB. The first write
// that fails for good sets m_closed; from then on line() drops its input, and callers poll
// closed() to stop early. The destructor flushes, so returns from main that skip the explicit
// flush() still print what is buffered.
class Output {
public:
    // line() flushes as soon as the buffer reaches kSize, so it holds at most kSize - 1 bytes
    // before an append. The extra 4096 lets an ordinary path be added without a reallocation, and
    // clear() keeps the capacity.
    Output() { m_buffer.reserve(kSize + 4096); }
    ~Output() { flush(); }
    bool closed() const { return m_closed; }
    void line(const char *data, size_t size)
    {
        if (m_closed)
            return;
        m_buffer.insert(m_buffer.end(), data, data + size);
        m_buffer.push_back('\n');
        if (m_buffer.size() >= kSize)
            flush();
    }
    void flush()
    {
        size_t at = 0;
        // write() may take only part of the data, so `at` moves on by what was accepted: of
        // 1,000,000 bytes with 65,536 taken, the next call starts at byte 65,536. EINTR retries
        // from the same place.
        while (!m_closed && at < m_buffer.size()) {
            const ssize_t n = ::write(1, m_buffer.data() + at, m_buffer.size() - at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                m_closed = true;
            else
                at += size_t(n);
        }
        // After a failed write this also discards the unsent rest, so the buffer doesn't grow once
        // the reader is gone.
        m_buffer.clear();
    }

private:
    static constexpr size_t kSize = 1 << 20;
    std::vector<char> m_buffer;
    bool m_closed = false;
};

// Counts the catalog calls and what each returned.
class CountingCatalog : public Catalog {
public:
    explicit CountingCatalog(std::shared_ptr<Catalog> inner)
        : m_inner(std::move(inner))
    { }
    CatalogResult search(const QByteArray &root, const SearchBlock &block, uint32_t options,
        SearchState &state) override
    {
        const CatalogResult r = m_inner->search(root, block, options, state);
        // Counted after the inner search returns, so a call that reports failure is included.
        ++calls;
        return r;
    }
    long calls = 0;

private:
    std::shared_ptr<Catalog> m_inner;
};

// Times batches as they arrive. The clock starts when the object is made, so setup done after that
// counts towards the first batch.
struct Stats {
    Clock::time_point start = Clock::now();
    // Initialised from `start`, so it must stay declared after it.
    Clock::time_point last = start;
    std::vector<size_t> sizes;
    // A negative `first` means no batch has arrived yet, and is printed as it stands when a search
    // finds nothing.
    double first = -1, maxGap = 0;
    void batch(size_t n)
    {
        const auto now = Clock::now();
        const double sinceLast = std::chrono::duration<double, std::milli>(now - last).count();
        // The wait for the first batch is kept apart from the gaps: batches at 5, 9 and 30 ms give
        // first = 5 and maxGap = 21.
        if (first < 0)
            first = std::chrono::duration<double, std::milli>(now - start).count();
        else
            maxGap = std::max(maxGap, sinceLast);
        last = now;
        sizes.push_back(n);
    }
};

// getxattrat(2); the number is the same on every architecture.
#ifdef SYS_getxattrat
constexpr long kGetXattrAt = SYS_getxattrat;
#else
constexpr long kGetXattrAt = 464;
#endif

// The floors of "visible only" and, with `bare`, of "everything": see the header comment.
class FloorWalk {
public:
    // Workers hand their lines over in chunks; the calling thread writes them, as the
    // search's caller does, so that no worker waits on the output.
    FloorWalk(std::string root, int threads, Output &out, bool bare)
        : m_bare(bare)
    {
        m_stack.push_back(std::move(root));
        // Set to the full count before a thread starts, so the writing loop can't see zero while
        // workers are still being created.
        m_running = threads;
        std::vector<std::thread> workers;
        for (int i = 0; i < threads; ++i)
            workers.emplace_back([this] { work(); });
        std::unique_lock lock(m_outLock);
        for (;;) {
            // Zero running workers alone doesn't end the loop: chunks still queued are written
            // first, and it stops when the queue is empty too.
            m_outReady.wait(lock, [this] { return !m_chunks.empty() || m_running == 0; });
            if (m_chunks.empty())
                break;
            std::string chunk = std::move(m_chunks.front());
            m_chunks.pop_front();
            // The lock is released during the write, so workers can queue more chunks while the
            // output blocks.
            lock.unlock();
            // A chunk holds many lines and ends in a newline. line() adds one itself, so the last
            // byte is left off; handOver() queues no empty chunk, so the subtraction can't wrap.
            out.line(chunk.data(), chunk.size() - 1);
            lock.lock();
        }
        lock.unlock();
        for (std::thread &t : workers)
            t.join();
    }

private:
    // Passed to the kernel together with its size, so field order and widths must stay as they
    // are: 8 + 4 + 4 = 16 bytes.
    struct XattrArgs {
        uint64_t value;
        uint32_t size;
        uint32_t flags;
    };

    // One worker's loop: take a folder from the shared stack, read it without holding a lock, then
    // put its subfolders back. `found` and `lines` are private to the worker, so the locks are
    // taken per folder or chunk, not per entry.
    void work()
    {
        std::vector<char> dirents(64 * 1024);
        std::vector<std::string> found;
        std::string lines, path;
        for (;;) {
            std::string folder;
            {
                std::unique_lock lock(m_lock);
                // An empty stack isn't the end while another worker is busy, since that one may
                // still push subfolders. With the stack empty and nobody busy, no more work can
                // appear, and the worker leaves.
                m_ready.wait(lock, [this] { return !m_stack.empty() || m_busy == 0; });
                if (m_stack.empty())
                    break;
                folder = std::move(m_stack.back());
                m_stack.pop_back();
                ++m_busy;
            }
            // A folder that can't be opened is passed over: the loop below doesn't run, but the
            // code after it still lowers m_busy, without which the other workers would wait for
            // ever.
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            for (long n; fd >= 0
                 && (n = ::syscall(SYS_getdents64, fd, dirents.data(), dirents.size())) > 0;) {
                for (long at = 0; at < n;) {
                    const auto *d = reinterpret_cast<const struct dirent64 *>(dirents.data() + at);
                    // Records vary in length, so the step comes from the record itself. It is
                    // taken before the `continue` statements, which would otherwise loop on the
                    // same entry.
                    at += d->d_reclen;
                    // Without m_bare any leading dot skips the entry. With it only "." and ".."
                    // are skipped, which would lead back into this folder or its parent; ".git"
                    // and "..a" are kept.
                    if (d->d_name[0] == '.'
                        && (!m_bare || d->d_name[1] == 0
                            || (d->d_name[1] == '.' && d->d_name[2] == 0)))
                        continue;
                    unsigned char info[32];
                    XattrArgs args { reinterpret_cast<uint64_t>(info), sizeof info, 0 };
                    // The name is resolved relative to the open folder, so the kernel needn't walk
                    // the full path again. Links and the bare mode make no call and take -1, the
                    // same value as an error.
                    const long got = d->d_type == DT_LNK || m_bare
                        ? -1
                        : ::syscall(kGetXattrAt, fd, d->d_name, AT_SYMLINK_NOFOLLOW,
                            "user.com.apple.FinderInfo", &args, sizeof args);
                    // `info` is not initialised, so the length is tested before byte 8 is read. An
                    // entry without the attribute gives -1 and stays in. The `continue` also keeps
                    // a flagged folder out of `found`, so nothing below it is visited.
                    if (got >= 10 && (info[8] & 0x40))
                        continue;
                    path.assign(folder).append("/").append(d->d_name);
                    lines.append(path).push_back('\n');
                    if (d->d_type == DT_DIR)
                        found.push_back(path);
                }
            }
            if (fd >= 0)
                ::close(fd);
            // Tested between folders rather than per line, so a chunk can be well over 64 KiB
            // after a large folder, while many small folders share one.
            if (lines.size() >= (1 << 16))
                handOver(lines);
            bool wakeAll;
            {
                // Pushing the subfolders and lowering m_busy must happen under one lock. If m_busy
                // fell first, another worker could see an empty stack with nobody busy and quit
                // while work was about to arrive.
                std::lock_guard lock(m_lock);
                for (std::string &f : found)
                    m_stack.push_back(std::move(f));
                --m_busy;
                // Everyone is woken when several folders were added, or when nobody is busy,
                // because the sleepers may then have to leave. A single new folder needs just one
                // worker.
                wakeAll = m_busy == 0 || found.size() > 1;
            }
            if (wakeAll)
                m_ready.notify_all();
            else if (!found.empty())
                m_ready.notify_one();
            found.clear();
        }
        // The remainder is queued before m_running drops, so a writer that sees zero also sees the
        // last chunk.
        handOver(lines);
        std::lock_guard g(m_outLock);
        --m_running;
        m_outReady.notify_one();
    }

    void handOver(std::string &lines)
    {
        if (lines.empty())
            return;
        {
            std::lock_guard g(m_outLock);
            m_chunks.push_back(std::move(lines));
        }
        m_outReady.notify_one();
        // Puts the moved-from string into a known empty state, then reserves twice the hand-over
        // threshold so that most appends don't reallocate.
        lines = std::string();
        lines.reserve(1 << 17);
    }

    const bool m_bare;
    std::mutex m_lock, m_outLock;
    std::condition_variable m_outReady;
    std::deque<std::string> m_chunks;
    // Workers that haven't finished, guarded by m_outLock like m_chunks.
    int m_running = 0;
    std::condition_variable m_ready;
    std::vector<std::string> m_stack;
    // Workers now reading a folder, guarded by m_lock like m_stack.
    int m_busy = 0;
};

[[noreturn]] void usage(const char *why)
{
    std::fprintf(stderr, "search-bench: %s\n", why);
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    // With the signal ignored, writing to a closed pipe returns an error instead of killing the
    // process, which is what lets Output notice it.
    std::signal(SIGPIPE, SIG_IGN);
    QString root;
    int threads = 0;
    bool walkMode = false, floorMode = false, bareMode = false, stats = false, ignoringCase = true,
         negate = false, orJoin = false;
    long cancelAfter = -1;
    QStringList contains;
    std::optional<NameSearchOption> option;
    SearchDescriptor d;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and advances `i`, so the main loop doesn't read a value as an
        // option.
        auto value = [&]() -> QString {
            if (i + 1 >= argc)
                usage(("missing value after " + a).c_str());
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (a == "--root")
            root = value();
        else if (a == "--threads")
            threads = value().toInt();
        else if (a == "--mode") {
            const QString mode = value();
            // All three flags are set anew, so the last --mode wins, and a value matching none of
            // them selects the engine.
            walkMode = mode == QLatin1String("walk");
            floorMode = mode == QLatin1String("floor");
            bareMode = mode == QLatin1String("bare");
        } else if (a == "--stats")
            stats = true;
        else if (a == "--cancel-after")
            cancelAfter = value().toLong();
        else if (a == "--contains")
            contains.append(value());
        else if (a == "--or")
            orJoin = true;
        else if (a == "--starts")
            option = NameSearchOption::startsWith({ value() });
        else if (a == "--ends")
            option = NameSearchOption::endsWith({ value() });
        else if (a == "--is")
            option = NameSearchOption::is({ value() });
        else if (a == "--matches") {
            auto r = SearchRegex::compile(value(), 0);
            if (!r)
                usage(r.error().message.toUtf8().constData());
            option = NameSearchOption::matches(r.value());
        } else if (a == "--length")
            option = NameSearchOption::length(value().toULongLong());
        else if (a == "--case-sensitive")
            ignoringCase = false;
        else if (a == "--negate")
            negate = true;
        else if (a == "--extension")
            d.extension = ExtensionCriterion { value(), false };
        else if (a == "--not-extension") {
            // Takes effect only after --extension; a later --extension starts again without
            // negation.
            if (d.extension)
                d.extension->negate = true;
        } else if (a == "--visible")
            d.invisible = false;
        else if (a == "--invisible")
            d.invisible = true;
        else if (a == "--include-packages")
            d.includePackageContents = true;
        else if (a == "--packages")
            d.isPackage = true;
        else if (a == "--no-packages")
            d.isPackage = false;
        else if (a == "--folders")
            d.type = TypeDescriptor::directory();
        else if (a == "--files")
            d.type = TypeDescriptor::file(FileKind::normal);
        else if (a == "--symlinks")
            d.type = TypeDescriptor::file(FileKind::symlink);
        else if (a == "--stationery")
            d.type = TypeDescriptor::file(FileKind::stationery);
        else if (a == "--alias")
            d.type = TypeDescriptor::file(FileKind::alias);
        else
            usage(("unknown argument " + a).c_str());
    }
    if (root.isEmpty())
        usage("--root DIR is required");
    // Applied after parsing because --contains may repeat and --or may come anywhere. It replaces
    // a name option set by --starts, --ends, --is, --matches or --length, of which the last given
    // counts.
    if (!contains.isEmpty())
        option = NameSearchOption::contains(
            contains, orJoin ? BooleanOperator::or_ : BooleanOperator::and_);
    if (option)
        d.name = NameCriterion { !ignoringCase, *option, negate };

    Output out;
    Stats st;
    auto walk = std::make_shared<DirectoryWalkCatalog>(threads);
    auto counting = std::make_shared<CountingCatalog>(walk);
    const Path rootPath = Path::fromString(root);
    double cancelToDone = -1;

    if (floorMode || bareMode) {
        // The constructor does the whole walk and returns when the workers are joined, so the
        // temporary is enough. The thread count must be positive: with none, m_running would start
        // at zero and nothing would be printed.
        FloorWalk(rootPath.native().toStdString(),
            threads > 0 ? threads : DirectoryWalkCatalog::defaultThreads(), out, bareMode);
        return 0;
    }
    if (walkMode) {
        const SearchPlan plan = planSearch(d);
        SearchBlock block;
        CatalogResults results;
        block.results = &results;
        block.returnAttributes = plan.returnAttributes;
        block.searchAttributes = plan.searchAttributes;
        // `one` and `empty` own the bytes that the block points to, so they must outlive the loop
        // below.
        std::optional<PackedBlock> one = plan.packedTerm ? pack(*plan.packedTerm) : std::nullopt;
        const PackedBlock empty = emptyBlock();
        block.searchParams1 = one ? one->bytes.get() : empty.bytes.get();
        block.sizeOfSearchParams1 = one ? one->size : empty.size;
        block.searchParams2 = empty.bytes.get();
        block.sizeOfSearchParams2 = empty.size;
        SearchState state;
        uint32_t options = plan.options | catalog::kStart;
        for (;;) {
            const CatalogResult r = counting->search(rootPath.native(), block, options, state);
            if (r.status == CatalogStatus::failed) {
                std::fprintf(stderr, "search-bench: %s\n", std::strerror(r.error));
                return 1;
            }
            if (!results.empty())
                st.batch(results.size());
            for (const CatalogMatch &m : results.matches) {
                if (m.hasFullPath)
                    out.line(results.path(m).data(), size_t(m.length));
            }
            if (r.status == CatalogStatus::done || out.closed())
                break;
            // The start bit belongs to the first call; later ones continue from what `state`
            // holds.
            options &= ~catalog::kStart;
        }
    } else {
        SearchEnvironment env;
        env.catalog = counting;
        // Declared before the call so that the batch callback can capture it by reference. A copy
        // would be taken while the pointer is still null.
        std::shared_ptr<SearchOperation> op;
        op = executeSearch(
            rootPath, d,
            [&](const PathBatch &batch) {
                st.batch(size_t(batch.size()));
                for (qsizetype i = 0; i < batch.size(); ++i)
                    out.line(batch.native(i).data(), size_t(batch.native(i).size()));
                if (out.closed())
                    op->cancel();
            },
            env);
        std::thread canceller;
        Clock::time_point cancelledAt;
        if (cancelAfter >= 0) {
            canceller = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(cancelAfter));
                // Taken before cancel(), so the reported time includes the cancel call itself.
                cancelledAt = Clock::now();
                op->cancel();
            });
        }
        op->setCompletionHandler([&] {
            if (cancelAfter >= 0 && op->isCancelled())
                cancelToDone
                    = std::chrono::duration<double, std::milli>(Clock::now() - cancelledAt).count();
        });
        op->run();
        // The thread refers to locals of this block, and destroying a joinable std::thread would
        // end the program.
        if (canceller.joinable())
            canceller.join();
    }
    // Flushed before the total is taken, so writing the last block counts towards it.
    out.flush();
    if (stats) {
        const double total
            = std::chrono::duration<double, std::milli>(Clock::now() - st.start).count();
        size_t sum = 0, mn = SIZE_MAX, mx = 0;
        for (size_t s : st.sizes) {
            sum += s;
            mn = std::min(mn, s);
            mx = std::max(mx, s);
        }
        // With no batches `mn` is still SIZE_MAX and the mean would divide by zero, so both print
        // as 0. Sizes 10, 30 and 20 give min 10, max 30, mean 20.0.
        std::fprintf(stderr,
            "calls=%ld batches=%zu matches=%zu batch-size min=%zu max=%zu mean=%.1f "
            "first-batch=%.1fms largest-gap=%.1fms total=%.1fms threads=%d",
            counting->calls, st.sizes.size(), sum, st.sizes.empty() ? 0 : mn, mx,
            st.sizes.empty() ? 0.0 : double(sum) / double(st.sizes.size()), st.first, st.maxGap,
            total, walk->threads());
        if (cancelToDone >= 0)
            std::fprintf(stderr, " cancel-to-completion=%.1fms", cancelToDone);
        std::fprintf(stderr, "\n");
    }
    return 0;
}
