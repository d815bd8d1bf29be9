#include "core/platform/privatefiles.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/util/fd.h"

namespace tarnwell::privatefiles {

namespace {

constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

// Takes group and others' permissions off the open item when it has any.
Result<void> closeToOthers(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return Error::fromErrno();
    if ((st.st_mode & kOthers) != 0 && ::fchmod(fd, st.st_mode & S_IRWXU) != 0)
        return Error::fromErrno();
    return {};
}

} // namespace

Result<void> makeFolder(const QByteArray &folder, bool own)
{
    if (folder.isEmpty())
        return Error::fromErrno(ENOENT);
    // Each missing folder from the top down, so none is ever made wider than 0700.
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return Error::fromErrno();
        if (slash < 0)
            break;
    }
    const Fd opened(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.valid())
        return Error::fromErrno();
    return own ? closeToOthers(opened.get()) : Result<void>();
}

Result<void> makeFile(const QByteArray &file)
{
    const Fd opened(
        ::open(file.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!opened.valid())
        return Error::fromErrno();
    return closeToOthers(opened.get());
}

} // namespace tarnwell::privatefiles
