// Makes a deterministic tree for the folder-size comparison: `make-tree DIR [ENTRIES]`
// (default 1,000,000) creates DIR holding 1,000 folders of ENTRIES/1000 - 1 files each, so
// that DIR holds ENTRIES entries. File i of folder f is a sparse file of (f * 7919 + i * 37)
// % 65536 bytes: real apparent sizes without using the disk. The tree is built under
// DIR.partial and renamed into place at the end, so an interrupted run leaves no DIR.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-tree DIR [ENTRIES]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const long entries = argc > 2 ? std::atol(argv[2]) : 1'000'000;
    constexpr int kFolders = 1000;
    const long filesPerFolder = entries / kFolders - 1;
    if (filesPerFolder < 0) {
        std::fprintf(stderr, "make-tree: at least %d entries\n", kFolders);
        return 2;
    }
    if (::access(dir.c_str(), F_OK) == 0) {
        std::fprintf(stderr, "make-tree: %s exists\n", dir.c_str());
        return 1;
    }
    const std::string partial = dir + ".partial";
    if (std::system(("rm -rf '" + partial + "'").c_str()) != 0
        || ::mkdir(partial.c_str(), 0755) != 0) {
        std::perror(partial.c_str());
        return 1;
    }
    std::vector<std::thread> workers;
    bool failed = false;
    for (int w = 0; w < 8; ++w) {
        workers.emplace_back([&, w] {
            for (int f = w; f < kFolders; f += 8) {
                char folder[32];
                std::snprintf(folder, sizeof folder, "/d%03d", f);
                const std::string path = partial + folder;
                if (::mkdir(path.c_str(), 0755) != 0) {
                    failed = true;
                    return;
                }
                const int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
                for (long i = 0; i < filesPerFolder; ++i) {
                    char name[32];
                    std::snprintf(name, sizeof name, "f%06ld", i);
                    const int fd = ::openat(dfd, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
                    if (fd < 0 || ::ftruncate(fd, (f * 7919L + i * 37L) % 65536) != 0) {
                        failed = true;
                        return;
                    }
                    ::close(fd);
                }
                ::close(dfd);
            }
        });
    }
    for (std::thread &t : workers)
        t.join();
    if (failed || ::rename(partial.c_str(), dir.c_str()) != 0) {
        std::fprintf(stderr, "make-tree: failed to build %s\n", partial.c_str());
        return 1;
    }
    std::printf("made %s: %d folders of %ld files\n", dir.c_str(), kFolders, filesPerFolder);
    return 0;
}
