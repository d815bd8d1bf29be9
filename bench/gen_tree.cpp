// Builds a deterministic tree of N entries (default 1,000,000) for the search benchmarks:
// nested folders, dot-names with subtrees, symbolic links of every kind (to files, to
// folders, dangling, absolute, a self-loop and a loop to an ancestor), NFC and NFD names,
// "*.app" packages with contents, and names holding "report" in mixed case.
// Usage: gen_tree OUT_DIR [N]. OUT_DIR must not exist. Same N, same tree.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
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

[[noreturn]] void die(const char *what, const std::string &path)
{
    std::fprintf(stderr, "gen_tree: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::exit(1);
}

void makeFile(int dir, const std::string &name)
{
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return;
        die("create", name);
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
        std::fprintf(stderr, "usage: gen_tree OUT_DIR [N]\n");
        return 2;
    }
    const std::string root = argv[1];
    if (argc > 2)
        g_target = std::atol(argv[2]);
    if (::mkdir(root.c_str(), 0755) != 0)
        die("mkdir", root);
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        die("open", root);

    std::deque<Folder> folders { { "", 0 } };
    long serial = 0;
    while (g_made < g_target && !folders.empty()) {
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
                    makeFile(dir, contents + "/Info.plist");
                    makeFile(dir, contents + "/MacOS/tool");
                    makeFile(dir, contents + "/report-inside.txt");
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
                makeFile(dir, name);
            } else if (pick < 160) { // NFC and NFD names
                std::snprintf(name, sizeof name, "%s-%ld.txt", kUnicode[n % 5], n);
                makeFile(dir, name);
            } else if (pick < 220) { // dot files
                std::snprintf(name, sizeof name, ".dot%ld%s", n, n % 3 == 0 ? ".txt" : "");
                makeFile(dir, name);
            } else {
                std::snprintf(name, sizeof name, "file%ld.%s", n, kExtensions[n % 8]);
                makeFile(dir, name);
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
    std::printf("%ld entries under %s\n", g_made, root.c_str());
    return 0;
}
