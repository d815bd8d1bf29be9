// Describing a tree entry by entry with lstat, readlink and the user attributes.

#include "support/treesnapshot.h"

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tarnwell::test {

namespace {

// Records one entry under `relative`, then calls itself for each child: the top has the key "",
// its children "a", and theirs "a/b".
void describe(const QByteArray &path, const std::string &relative, TreeSnapshot &out)
{
    struct stat st;
    // An entry that cannot be looked up, such as one just removed, is left out of the snapshot.
    if (::lstat(path.constData(), &st) != 0)
        return;
    std::string text;
    switch (st.st_mode & S_IFMT) {
    case S_IFREG: {
        // By bytes: a name that is not text has no QFile name.
        text = "file ";
        // O_NOFOLLOW makes the open fail if a link has taken the file's place since lstat.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            text += "<unreadable>";
            break;
        }
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(n));
        ::close(fd);
        break;
    }
    case S_IFDIR:
        text = "folder";
        break;
    case S_IFLNK: {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        // readlink adds no terminator, so the length comes from `n`; a failure gives an empty
        // target.
        text = "link -> " + std::string(target, n > 0 ? size_t(n) : 0);
        break;
    }
    default:
        text = "special " + std::to_string(st.st_mode & S_IFMT);
    }
    // Linux does not use a link's own mode bits, so they are left out.
    if (!S_ISLNK(st.st_mode)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        text += std::string(" mode=") + mode;
    }
    // Nanoseconds are not padded: 5 s and 7 ns give "5.7". The text is for comparing, not for
    // reading as a decimal number.
    text
        += " mtime=" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    text += userAttributes(path);
    out[relative] = text;
    if (!S_ISDIR(st.st_mode))
        return;
    DIR *dir = ::opendir(path.constData());
    if (dir == nullptr)
        return;
    // The names are collected and the folder closed before going deeper, so nesting does not pile
    // up open descriptors.
    std::vector<QByteArray> names;
    while (const struct dirent *e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    for (const QByteArray &name : names)
        describe(path + "/" + name,
            relative.empty() ? name.toStdString() : relative + "/" + name.toStdString(), out);
}

} // namespace

std::string userAttributes(const QByteArray &path)
{
    std::vector<char> names(65536);
    const ssize_t size = ::llistxattr(path.constData(), names.data(), names.size());
    // A failed listing gives the same empty text as an item without attributes.
    if (size <= 0)
        return {};
    std::vector<std::string> lines;
    // The names lie end to end, each closed by a zero byte: "user.a" and "user.b" fill 14 bytes,
    // and `at` goes 0, 7, 14.
    for (ssize_t at = 0; at < size;) {
        const std::string name(names.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        if (name.rfind("user.", 0) != 0)
            continue;
        std::vector<char> value(65536);
        // Like llistxattr above, this reads a link's own attributes and not its target's.
        const ssize_t got = ::lgetxattr(path.constData(), name.c_str(), value.data(), value.size());
        lines.push_back(name + "=" + std::string(value.data(), got > 0 ? size_t(got) : 0));
    }
    // The listing has no promised order; sorting makes equal sets of attributes give equal text.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto &l : lines)
        out += " " + l;
    return out;
}

TreeSnapshot snapshotTree(const QByteArray &path)
{
    TreeSnapshot out;
    describe(path, "", out);
    return out;
}

} // namespace tarnwell::test
