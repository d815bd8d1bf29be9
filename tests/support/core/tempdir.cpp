/*
 * Gives a test its own folder under the current directory, fills it through helpers that take byte
 * paths, and removes it at the end. The helpers resolve relative names against m_root, so SetUp
 * has to succeed before they are used. CrossDeviceDir adds a second folder in /dev/shm and skips
 * the test when that is not on another device.
 */
#include "support/tempdir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarnwell::test {
namespace {

// By bytes: names that are not valid text (which tests make on purpose) must go too, and
// QDir::removeRecursively would look for them under their decoded names.
int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    // A non-zero answer stops nftw, so the first entry that cannot be removed ends the walk and
    // makes removeTree return false.
    return ::remove(path) == 0 ? 0 : -1;
}

bool removeTree(const QByteArray &root)
{
    // FTW_DEPTH visits a folder after its contents, so remove() finds it empty; FTW_PHYS does not
    // follow links, so nothing outside the tree is touched. At most 16 folders are held open at
    // once.
    return ::nftw(root.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

dev_t deviceOf(const QByteArray &path)
{
    struct stat st;
    // Two failed lookups compare equal, which CrossDeviceDir takes as one file system and skips.
    return ::stat(path.constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

} // namespace

void TempDir::SetUp()
{
    // Under the build tree rather than /tmp: /tmp may be a tmpfs without user attributes.
    std::string tmpl
        = (QDir::currentPath() + QStringLiteral("/tarnwell-test-XXXXXX")).toStdString();
    // mkdtemp fills in the X characters in place and returns a pointer into `tmpl`, so the name is
    // copied to m_root before `tmpl` goes out of scope.
    char *made = mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    m_root = QByteArray(made);
}

void TempDir::TearDown()
{
    // GoogleTest runs TearDown even after a fatal failure in SetUp, when there is no folder to
    // remove.
    if (m_root.isEmpty())
        return;
    // Tests may leave read-only folders or immutable files behind: make everything writable.
    const std::string cmd = "chmod -R u+rwX '" + m_root.toStdString() + "' 2>/dev/null";
    // The status is ignored because removeTree below decides whether the cleanup worked. The
    // capital X gives folders search permission without making plain files executable.
    [[maybe_unused]] int rc = std::system(cmd.c_str());
    EXPECT_TRUE(removeTree(m_root)) << m_root.constData();
}

QByteArray TempDir::at(const QByteArray &relative) const
{
    return relative.isEmpty() ? m_root : m_root + "/" + relative;
}

Path TempDir::path(const QByteArray &relative) const { return Path(at(relative)); }

Path TempDir::createFile(const QByteArray &relative, const QByteArray &bytes,
    const FileTimes &times, const std::map<QByteArray, QByteArray> &attributes)
{
    const QByteArray full = at(relative);
    QDir().mkpath(QFileInfo(QFile::decodeName(full)).path());
    const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0) << full.constData();
    if (fd >= 0) {
        EXPECT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
        ::close(fd);
    }
    for (const auto &[name, value] : attributes) {
        EXPECT_EQ(::setxattr(full.constData(), name.constData(), value.constData(),
                      static_cast<size_t>(value.size()), 0),
            0)
            << name.constData();
    }
    // Times are set after the content, since writing would move the modification time again.
    // UTIME_OMIT leaves a time alone, so giving only `modified` keeps the access time as it was.
    if (times.accessed || times.modified) {
        struct timespec ts[2] = { { 0, UTIME_OMIT }, { 0, UTIME_OMIT } };
        if (times.accessed)
            ts[0] = toTimespec(*times.accessed);
        if (times.modified)
            ts[1] = toTimespec(*times.modified);
        EXPECT_EQ(::utimensat(AT_FDCWD, full.constData(), ts, AT_SYMLINK_NOFOLLOW), 0);
    }
    return Path(full);
}

Path TempDir::createFolder(const QByteArray &relative)
{
    const QByteArray full = at(relative);
    EXPECT_TRUE(QDir().mkpath(QFile::decodeName(full)));
    return Path(full);
}

Path TempDir::createSymlink(const QByteArray &relative, const QByteArray &target)
{
    const QByteArray full = at(relative);
    QDir().mkpath(QFileInfo(QFile::decodeName(full)).path());
    // The target is stored as given and need not exist, so dangling links can be made.
    EXPECT_EQ(::symlink(target.constData(), full.constData()), 0) << full.constData();
    return Path(full);
}

QByteArray TempDir::readFile(const QByteArray &relative) const
{
    QFile f(QFile::decodeName(at(relative)));
    // A file that cannot be opened and an empty file both read as empty bytes.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempDir::supportsUserXattrs() const { return takesUserAttributes(m_root); }

bool takesUserAttributes(const QByteArray &folder)
{
    const QByteArray probe = folder + "/.xattr-probe";
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return false;
    // Setting a real attribute on a throwaway file asks the file system itself; a folder where the
    // file cannot be made also counts as false.
    const bool ok = ::fsetxattr(fd, "user.tarnwell.probe", "1", 1, 0) == 0;
    ::close(fd);
    ::unlink(probe.constData());
    return ok;
}

void CrossDeviceDir::SetUp()
{
    TempDir::SetUp();
    // A failed assertion or a skip in the base SetUp returns only from that function, so the
    // outcome is checked here before going on.
    if (IsSkipped() || HasFatalFailure())
        return;
    char tmpl[] = "/dev/shm/tarnwell-test-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr)
        GTEST_SKIP() << "no /dev/shm: " << std::strerror(errno);
    // Kept before the devices are compared, so TearDown also removes this folder when the test is
    // skipped.
    m_shm = tmpl;
    if (deviceOf(m_shm) == deviceOf(root()))
        GTEST_SKIP() << "/dev/shm and the build tree are one file system";
}

void CrossDeviceDir::TearDown()
{
    if (!m_shm.isEmpty()) {
        EXPECT_TRUE(removeTree(m_shm)) << m_shm.constData();
    }
    TempDir::TearDown();
}

} // namespace tarnwell::test
