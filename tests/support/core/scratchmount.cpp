// Mounting scratch file systems for tests with mount(2), or mkfs.ext4 and mount(8) for a
// labelled image; unmounting lazily.

#include "support/scratchmount.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarnwell::test {

namespace {

// Runs a helper program; an empty answer means it worked.
std::string runProgram(const QString &program, const QStringList &arguments)
{
    QProcess p;
    // Helpers write their errors to stderr; merging the channels lets readAll() below put that
    // text in the reason.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // This is also false when the program could not be started, so a missing helper and one still
    // running after 60 seconds give the same answer.
    if (!p.waitForFinished(60000))
        return (program + QStringLiteral(" did not run")).toStdString();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return (
            program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()).trimmed())
            .toStdString();
    return {};
}

} // namespace

// m_folder is set only once the mount has worked, so the destructor of a failed one finds it empty
// and unmounts nothing.
ScratchMount::ScratchMount(const QByteArray &folder, const char *type, const char *options)
{
    if (::mount("tarnwell-test", folder.constData(), type, 0, options) != 0) {
        m_reason = std::string("cannot mount a ") + type + " (" + options
            + ") here: " + std::strerror(errno);
        return;
    }
    m_folder = folder;
}

ScratchMount ScratchMount::bind(const QByteArray &source, const QByteArray &folder)
{
    ScratchMount made;
    if (::mount(source.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0) {
        made.m_reason = std::string("cannot bind a folder here: ") + std::strerror(errno);
        return made;
    }
    made.m_folder = folder;
    return made;
}

ScratchMount ScratchMount::ext4Image(
    const QByteArray &image, const QByteArray &folder, const QString &label)
{
    ScratchMount made;
    const QString imagePath = QString::fromLocal8Bit(image);
    // -F makes mkfs.ext4 accept a plain file instead of a block device, and ^has_journal keeps a
    // journal from taking space in an image of only 4 MiB.
    made.m_reason = runProgram(QStringLiteral("mkfs.ext4"),
        { QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-O"),
            QStringLiteral("^has_journal"), QStringLiteral("-L"), label, imagePath,
            QStringLiteral("4M") });
    // The message from mkfs goes back to the caller as reason(), with no folder set and no mount
    // tried.
    if (!made.m_reason.empty())
        return made;
    return loopImage(image, folder);
}

ScratchMount ScratchMount::journaledExt4Image(
    const QByteArray &image, const QByteArray &folder, int megabytes)
{
    ScratchMount made;
    made.m_reason = runProgram(QStringLiteral("mkfs.ext4"),
        { QStringLiteral("-q"), QStringLiteral("-F"), QString::fromLocal8Bit(image),
            QStringLiteral("%1M").arg(megabytes) });
    if (!made.m_reason.empty())
        return made;
    return loopImage(image, folder);
}

ScratchMount ScratchMount::loopImage(const QByteArray &image, const QByteArray &folder)
{
    ScratchMount made;
    // The mount program is used here because "-o loop" has it find and attach a loop device, which
    // mount(2) does not do.
    made.m_reason = runProgram(QStringLiteral("mount"),
        { QStringLiteral("-o"), QStringLiteral("loop"), QString::fromLocal8Bit(image),
            QString::fromLocal8Bit(folder) });
    if (made.m_reason.empty())
        made.m_folder = folder;
    return made;
}

ScratchMount::ScratchMount(ScratchMount &&other) noexcept
    : m_folder(std::move(other.m_folder))
    , m_reason(std::move(other.m_reason))
{
    // The source must end up empty whatever the move left in it, or its destructor would unmount
    // the folder the new object now owns.
    other.m_folder.clear();
}

ScratchMount::~ScratchMount() { unmount(); }

bool ScratchMount::foldCase(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    // FS_IOC_SETFLAGS replaces the whole set of flags, so the present ones are read first and
    // written back with one bit added. If the read fails, nothing is written.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_CASEFOLD_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

bool ScratchMount::unmount()
{
    // Empty after a failed mount, a move or an earlier call, so the destructor can follow an
    // explicit unmount() without detaching anything twice.
    if (m_folder.isEmpty())
        return true;
    // Lazily, so a test that still holds something open cannot leave the mount behind; a
    // loop device set up by mount(8) goes with it.
    const bool done = ::umount2(m_folder.constData(), MNT_DETACH) == 0;
    // Cleared even when umount2 fails: the result is reported once, and the destructor does not
    // try again.
    m_folder.clear();
    return done;
}

} // namespace tarnwell::test
