// Copies or moves one item as Copy To and Move To do, for the side-by-side timing against
// `cp -a` and `mv` in compare-copy-move.sh: `copy-move copy|move SOURCE DESTINATION`, where
// DESTINATION names the copy itself. Prints what stayed behind; exits 1 on failure.
// `copy-move make-small DIR` makes the small-files item: 100 folders of 1,000 files of 1 to
// 4 KB each, under DIR.partial renamed to DIR at the end.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>

#include "core/fs/filecopy.h"

namespace {

int makeSmall(const std::string &dir)
{
    const std::string partial = dir + ".partial";
    if (::mkdir(partial.c_str(), 0755) != 0) {
        std::perror(partial.c_str());
        return 1;
    }
    std::vector<char> bytes(4096);
    for (int d = 0; d < 100; ++d) {
        const std::string folder = partial + "/d" + std::to_string(d);
        ::mkdir(folder.c_str(), 0755);
        for (int f = 0; f < 1000; ++f) {
            const std::string file = folder + "/f" + std::to_string(f);
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            const size_t size = 1024 + size_t(d * 1000 + f) % 3072;
            std::fill(bytes.begin(), bytes.end(), char('a' + f % 26));
            if (fd < 0 || ::write(fd, bytes.data(), size) != ssize_t(size)) {
                std::perror(file.c_str());
                return 1;
            }
            ::close(fd);
        }
    }
    return ::rename(partial.c_str(), dir.c_str()) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "make-small") == 0)
        return makeSmall(argv[2]);
    if (argc != 4 || (std::strcmp(argv[1], "copy") != 0 && std::strcmp(argv[1], "move") != 0)) {
        std::fprintf(stderr, "usage: copy-move copy|move SOURCE DESTINATION\n");
        return 2;
    }
    const QByteArray source(argv[2]);
    const QByteArray destination(argv[3]);
    const auto done = std::strcmp(argv[1], "copy") == 0
        ? tarnwell::filecopy::copyItem(source, destination)
        : tarnwell::filecopy::moveItem(source, destination);
    if (!done) {
        std::fprintf(stderr, "%s\n", done.error().message.toLocal8Bit().constData());
        return 1;
    }
    for (const auto &left : *done)
        std::printf("left behind: %s\n", left.path.constData());
    return 0;
}
