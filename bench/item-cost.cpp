// What one per-item call costs on top of listing a folder, on one thread, warm cache:
// the Finder-info read that "skip invisible" makes for every visible item, beside a bare
// getdents64 listing and a stat of the same names.
//   item-cost DIR [--folders N]   (the first N folders under DIR, depth first; default 20000)
// Prints nanoseconds per item for each way, best of three passes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// One listed folder: its path, built by joining names onto the root as given, and its entries
// without the dot-names.
struct Folder {
    std::string path;
    std::vector<std::string> names;
};

// Passed to the kernel as is, so field order and widths matter: the buffer's address as a 64-bit
// integer, its size in bytes, then flags, 16 bytes without padding.
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

#ifdef SYS_getxattrat
constexpr long kGetXattrAt = SYS_getxattrat;
#else
// Lets the program build against system headers that do not define the call.
constexpr long kGetXattrAt = 464;
#endif

constexpr const char kFinderInfo[] = "user.com.apple.FinderInfo";

// Walks with an explicit stack, taking the folder pushed last. A folder that can't be opened is
// skipped and does not count towards maxFolders. With a limit of 1 only the root is kept, though
// its subfolders still appear among its names.
std::vector<Folder> collect(const std::string &root, size_t maxFolders)
{
    std::vector<Folder> folders;
    std::vector<std::string> stack { root };
    while (!stack.empty() && folders.size() < maxFolders) {
        Folder f { std::move(stack.back()), {} };
        stack.pop_back();
        DIR *dir = ::opendir(f.path.c_str());
        if (!dir)
            continue;
        while (const dirent *e = ::readdir(dir)) {
            if (e->d_name[0] == '.')
                continue; // as "skip invisible" does: dot-names need no read
            f.names.emplace_back(e->d_name);
            // Symbolic links are reported as DT_LNK, so they count as items but are not entered,
            // which keeps the walk free of loops.
            if (e->d_type == DT_DIR)
                stack.push_back(f.path + "/" + e->d_name);
        }
        ::closedir(dir);
        folders.push_back(std::move(f));
    }
    return folders;
}

// Nanoseconds per item of opening and listing each folder and calling `perItem` per name.
double timeIt(const std::vector<Folder> &folders, size_t items,
    const std::function<void(int, const Folder &, const std::string &)> &perItem)
{
    // Allocated once, outside the timed part, and reused for every folder.
    std::vector<char> buffer(64 * 1024);
    double best = 1e300;
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        for (const Folder &f : folders) {
            const int fd = ::open(f.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                continue;
            // Returns the bytes filled in, 0 at the end and -1 on failure, so either of the last
            // two ends the loop. The entries are discarded; the names come from collect().
            while (::syscall(SYS_getdents64, fd, buffer.data(), buffer.size()) > 0) { }
            for (const std::string &name : f.names)
                perItem(fd, f, name);
            ::close(fd);
        }
        const std::chrono::duration<double, std::nano> took
            = std::chrono::steady_clock::now() - start;
        // Keeping the fastest pass drops the one that had to warm the cache. 2,000,000 ns over
        // 1,000 items gives 2,000 ns per item.
        best = std::min(best, took.count() / double(items));
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: item-cost DIR [--folders N]\n");
        return 2;
    }
    size_t maxFolders = 20000;
    if (argc >= 4 && std::strcmp(argv[2], "--folders") == 0)
        maxFolders = std::strtoul(argv[3], nullptr, 10);
    const std::vector<Folder> folders = collect(argv[1], maxFolders);
    size_t items = 0;
    for (const Folder &f : folders)
        items += f.names.size();
    // timeIt() divides by this count, so it must not be zero.
    if (items == 0) {
        std::fprintf(stderr, "no items under %s\n", argv[1]);
        return 1;
    }
    unsigned char info[32];
    // The baseline also pays for opening, closing and one empty callback per name, so subtracting
    // it from another figure leaves the added call: 1,100 against 300 means 800 ns.
    const double bare = timeIt(folders, items, [](int, const Folder &, const std::string &) {});
    const double relative
        = timeIt(folders, items, [&](int fd, const Folder &, const std::string &name) {
              // The name is resolved from the open folder, so the kernel need not walk the whole
              // path again.
              XattrArgs args { reinterpret_cast<uint64_t>(info), sizeof info, 0 };
              ::syscall(kGetXattrAt, fd, name.c_str(), AT_SYMLINK_NOFOLLOW, kFinderInfo, &args,
                  sizeof args);
          });
    // Building the path string is timed too, as part of what this way costs. Like the call above,
    // lgetxattr reads a link itself and not its target.
    const double fullPath
        = timeIt(folders, items, [&](int, const Folder &f, const std::string &name) {
              const std::string path = f.path + "/" + name;
              ::lgetxattr(path.c_str(), kFinderInfo, info, sizeof info);
          });
    const double stat = timeIt(folders, items, [](int fd, const Folder &, const std::string &name) {
        // The "struct" keyword is needed because the variable being initialized, also called stat,
        // hides the type's name.
        struct stat st { };
        ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    });
    // getppid does next to no work, so this shows the price of merely entering and leaving the
    // kernel.
    const double syscallOnly = timeIt(
        folders, items, [](int, const Folder &, const std::string &) { ::syscall(SYS_getppid); });
    std::printf("%zu folders, %zu items (dot-names left out)\n", folders.size(), items);
    std::printf("listing only            %7.0f ns/item\n", bare);
    std::printf("+ empty system call     %7.0f ns/item\n", syscallOnly);
    std::printf("+ getxattrat(folder fd) %7.0f ns/item\n", relative);
    std::printf("+ lgetxattr(full path)  %7.0f ns/item\n", fullPath);
    std::printf("+ fstatat(folder fd)    %7.0f ns/item\n", stat);
    return 0;
}
