// Builds a deterministic tree of ENTRIES entries (default 1,000,000) for the search and
// folder-size benchmarks: `make-tree DIR [ENTRIES] [--flat]`. Same ENTRIES, same tree.
// - nested folders, dot-names with subtrees, symbolic links of every kind (to files, to
//   folders, dangling, absolute, a self-loop and a loop to an ancestor), NFC and NFD names,
//   names that are not UTF-8 (Latin-1 bytes, files and folders with contents), "*.app"
//   packages with contents, and names holding "report" in mixed case;
// - regular files are sparse, of (serial * 37) % 65536 bytes: real apparent sizes without
//   using the disk;
// - 1 % of the regular files carry the Finder invisible flag; they alone are named
//   "flagged*", so that tools that do not read Finder information can leave them out too;
// - 2 % of the regular files carry a resource fork of 1 to 3,000 bytes.
// The flag and the forks need user extended attributes; where the file system has none the
// tree is made without them and says so. The last line gives the entries and the bytes of
// data and resource forks of the regular files, the folder total that the walk must report.
// The tree is built under DIR.partial and renamed into place at the end, so an interrupted
// run leaves no DIR. With --flat, DIR holds ENTRIES regular files and nothing else (1 % of
// them flagged, 2 % with forks, as above): one huge folder.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

uint64_t g_state = 0x9E3779B97F4A7C15ull;
uint32_t next()
{
    g_state ^= g_state << 13;
    g_state ^= g_state >> 7;
    g_state ^= g_state << 17;
    return static_cast<uint32_t>(g_state >> 11);
}

long g_made = 0;
long g_target = 1000000;
long long g_dataBytes = 0;
long long g_forkBytes = 0;
long g_flagged = 0;
long g_forked = 0;
bool g_userXattrs = true;

constexpr char kFinderInfo[] = "user.com.apple.FinderInfo";
constexpr char kResourceFork[] = "user.com.apple.ResourceFork";
constexpr uint16_t kInvisibleFlag = 0x4000;

[[noreturn]] void die(const char *what, const std::string &path)
{
    std::fprintf(stderr, "make-tree: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::exit(1);
}

void setAttribute(int fd, const char *name, const void *value, size_t size, const std::string &path)
{
    if (!g_userXattrs)
        return;
    if (::fsetxattr(fd, name, value, size, 0) == 0)
        return;
    if (errno != ENOTSUP)
        die("setxattr", path);
    g_userXattrs = false;
}

enum class Extra { none, invisible, fork };

void makeFile(int dir, const std::string &name, long serial, Extra extra = Extra::none)
{
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return;
        die("create", name);
    }
    const off_t size = (serial * 37) % 65536;
    if (::ftruncate(fd, size) != 0)
        die("truncate", name);
    g_dataBytes += size;
    if (extra == Extra::invisible) {
        unsigned char info[32] = {};
        info[8] = kInvisibleFlag >> 8;
        info[9] = kInvisibleFlag & 0xff;
        setAttribute(fd, kFinderInfo, info, sizeof info, name);
        g_flagged += g_userXattrs;
    } else if (extra == Extra::fork) {
        static const std::string fork(3000, 'r'); // one ext4 block holds it
        const size_t forkSize = 1 + size_t(serial * 131) % fork.size();
        setAttribute(fd, kResourceFork, fork.data(), forkSize, name);
        if (g_userXattrs) {
            g_forkBytes += static_cast<long long>(forkSize);
            ++g_forked;
        }
    }
    ::close(fd);
    ++g_made;
}

bool makeFolder(int dir, const std::string &name)
{
    if (::mkdirat(dir, name.c_str(), 0755) != 0) {
        if (errno == EEXIST)
            return false;
        die("mkdir", name);
    }
    ++g_made;
    return true;
}

void makeLink(int dir, const std::string &target, const std::string &name)
{
    if (::symlinkat(target.c_str(), dir, name.c_str()) != 0) {
        if (errno == EEXIST)
            return;
        die("symlink", name);
    }
    ++g_made;
}

const char *const kExtensions[] = { "txt", "pdf", "jpg", "c", "h", "md", "json", "log" };
const char *const kReport[]
    = { "report", "Report", "REPORT", "RePoRt", "quarterly-report", "reports_Final" };
// "café" precomposed and decomposed, "Ünïcode" decomposed, "naïve" precomposed.
const char *const kUnicode[] = { "caf\xc3\xa9", "cafe\xcc\x81",
    "U\xcc\x88ni\xcc\x88"
    "code",
    "na\xc3\xafve", "\xc3\x85ngstr\xc3\xb6m" };

struct Folder {
    std::string path; // relative to the root, "" for the root
    int depth;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-tree DIR [ENTRIES] [--flat]\n");
        return 2;
    }
    const std::string out = argv[1];
    if (argc > 2)
        g_target = std::atol(argv[2]);
    const bool flat = argc > 3 && std::strcmp(argv[3], "--flat") == 0;
    if (::access(out.c_str(), F_OK) == 0) {
        std::fprintf(stderr, "make-tree: %s exists\n", out.c_str());
        return 1;
    }
    const std::string root = out + ".partial";
    if (std::system(("rm -rf '" + root + "'").c_str()) != 0 || ::mkdir(root.c_str(), 0755) != 0)
        die("mkdir", root);
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        die("open", root);

    std::deque<Folder> folders { { "", 0 } };
    long serial = 0;
    for (; flat && g_made < g_target; ++serial) {
        char name[64];
        const uint32_t pick = next() % 100;
        std::snprintf(name, sizeof name, "%s%ld.%s", pick == 0 ? "flagged" : "file", serial,
            kExtensions[serial % 8]);
        makeFile(rootFd, name, serial,
            pick == 0 ? Extra::invisible : (pick < 3 ? Extra::fork : Extra::none));
    }
    while (!flat && g_made < g_target && !folders.empty()) {
        const Folder f = folders.front();
        folders.pop_front();
        const int dir = f.path.empty() ? ::dup(rootFd)
                                       : ::openat(rootFd, f.path.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir < 0)
            die("open", f.path);
        const int entries = 8 + int(next() % 40);
        for (int i = 0; i < entries && g_made < g_target; ++i) {
            const long n = serial++;
            const uint32_t pick = next() % 1000;
            const std::string sub = f.path.empty() ? "" : f.path + "/";
            char name[256];
            if (pick < 70) { // folder
                std::snprintf(name, sizeof name, "dir%ld", n);
                if (makeFolder(dir, name))
                    folders.push_back({ sub + name, f.depth + 1 });
            } else if (pick < 80) { // hidden folder with a subtree
                std::snprintf(name, sizeof name, ".hidden%ld", n);
                if (makeFolder(dir, name))
                    folders.push_back({ sub + name, f.depth + 1 });
            } else if (pick < 88) { // package with contents
                std::snprintf(name, sizeof name, "Tool%ld.app", n);
                if (makeFolder(dir, name)) {
                    const std::string contents = std::string(name) + "/Contents";
                    makeFolder(dir, contents);
                    makeFolder(dir, contents + "/MacOS");
                    makeFile(dir, contents + "/Info.plist", n);
                    makeFile(dir, contents + "/MacOS/tool", n + 1);
                    makeFile(dir, contents + "/report-inside.txt", n + 2);
                }
            } else if (pick < 100) { // symbolic links of every kind
                std::snprintf(name, sizeof name, "link%ld", n);
                switch (n % 7) {
                case 0:
                    makeLink(dir, "../", name);
                    break; // loop to an ancestor
                case 1:
                    makeLink(dir, name, name);
                    break; // to itself
                case 2:
                    makeLink(dir, "missing-target", name);
                    break; // dangling
                case 3:
                    makeLink(dir, "/etc", name);
                    break; // absolute, outside
                case 4:
                    makeLink(dir, ".", name);
                    break; // to its own folder
                default: {
                    char target[64];
                    std::snprintf(target, sizeof target, "file%ld.txt", n - 1);
                    makeLink(dir, target, name); // to a file
                }
                }
            } else if (pick < 130) { // report names, mixed case
                std::snprintf(
                    name, sizeof name, "%s-%ld.%s", kReport[n % 6], n, kExtensions[n % 8]);
                makeFile(dir, name, n);
            } else if (pick < 155) { // NFC and NFD names
                std::snprintf(name, sizeof name, "%s-%ld.txt", kUnicode[n % 5], n);
                makeFile(dir, name, n);
            } else if (pick < 160) { // Latin-1 bytes: no UTF-8
                if (n % 2 == 0) {
                    std::snprintf(name, sizeof name, "latin1-caf\xe9-%ld.txt", n);
                    makeFile(dir, name, n);
                } else {
                    std::snprintf(name, sizeof name, "dossier-\xe9t\xe9-%ld", n);
                    if (makeFolder(dir, name))
                        folders.push_back({ sub + name, f.depth + 1 });
                }
            } else if (pick < 220) { // dot files
                std::snprintf(name, sizeof name, ".dot%ld%s", n, n % 3 == 0 ? ".txt" : "");
                makeFile(dir, name, n);
            } else if (pick < 228) { // about 1 % of the regular files: Finder-invisible
                std::snprintf(name, sizeof name, "flagged%ld.%s", n, kExtensions[n % 8]);
                makeFile(dir, name, n, Extra::invisible);
            } else if (pick < 244) { // about 2 %: a resource fork
                std::snprintf(name, sizeof name, "forked%ld.%s", n, kExtensions[n % 8]);
                makeFile(dir, name, n, Extra::fork);
            } else {
                std::snprintf(name, sizeof name, "file%ld.%s", n, kExtensions[n % 8]);
                makeFile(dir, name, n);
            }
        }
        // Keep every folder busy enough to go on: a folder that made no subfolder gets one.
        if (folders.empty() && g_made < g_target) {
            const std::string name = "more" + std::to_string(serial++);
            if (makeFolder(dir, name))
                folders.push_back({ (f.path.empty() ? "" : f.path + "/") + name, f.depth + 1 });
        }
        ::close(dir);
    }
    ::close(rootFd);
    if (::rename(root.c_str(), out.c_str()) != 0)
        die("rename to", out);
    if (!g_userXattrs)
        std::fprintf(stderr, "make-tree: no user extended attributes here: no flags, no forks\n");
    std::printf("entries=%ld data=%lld forks=%lld flagged-invisible=%ld forked=%ld under %s\n",
        g_made, g_dataBytes, g_forkBytes, g_flagged, g_forked, out.c_str());
    return 0;
}
