// Parsing /proc/self/mountinfo, noticing when it changes, and naming volumes from labels,
// mount points or the host name. The parser takes untrusted text and checks every field.

#include "core/platform/mounttable.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <QSysInfo>

namespace tarnwell {

namespace {

// The table of a machine with thousands of mounts is a few megabytes; anything beyond
// this is not a mount table.
constexpr qsizetype kMaxTableSize = 64 * 1024 * 1024;

// Fields escape space, tab, newline and backslash as "\ooo".
QByteArray unescapeOctal(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // With "\040" the digits give 0 * 64 + 4 * 8 + 0 = 32, a space. The first digit stops at 3
        // so that the largest value, "\377", is 255 and fits a byte. A backslash without three
        // such digits after it is kept as it stands.
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field.at(i + 1), b = field.at(i + 2), d = field.at(i + 3);
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out.append(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// Takes plain decimal digits only: no sign, no spaces, not empty. The limit of nine digits keeps
// the largest value, 999999999, within a 32-bit unsigned, so the multiplication below cannot wrap.
std::optional<unsigned> parseNumber(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte after the prefix must be a slash, so "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab".
// Equality is tested first, which leaves path longer than the prefix and the index in range. "/"
// has its own case because it already ends in the slash looked for.
bool holds(const QByteArray &mountPoint, const QByteArray &path)
{
    if (mountPoint == "/")
        return path.startsWith('/');
    return path == mountPoint || (path.startsWith(mountPoint) && path.at(mountPoint.size()) == '/');
}

// Resolves the whole path first and, if that fails, its folder, putting the last component back
// unresolved. For a dangling "/a/link" where "/a" leads to "/b", the result is "/b/link". When the
// folder fails too, the path comes back unchanged.
QByteArray realPathOf(const QByteArray &path)
{
    // A dangling link cannot be resolved, but its folder can.
    QByteArray target = path;
    QByteArray tail;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (char *resolved = ::realpath(target.constData(), nullptr)) {
            QByteArray out(resolved);
            std::free(resolved);
            // A folder that resolves to "/" already supplies the slash, so adding another would
            // give "//name".
            return tail.isEmpty() ? out : (out == "/" ? out + tail : out + "/" + tail);
        }
        const qsizetype slash = target.lastIndexOf('/');
        if (slash < 0)
            break;
        tail = target.mid(slash + 1);
        target = slash == 0 ? QByteArray("/") : target.left(slash);
    }
    return path;
}

// The whole table from the start; none when reading fails or it is too large.
std::optional<QByteArray> readTable(int fd)
{
    QByteArray text;
    // The descriptor stays open between refreshes and stands at the end after a read, so each read
    // has to rewind first.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return std::nullopt;
    std::array<char, 65536> chunk;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return text;
        // Checked before appending, so the buffer never grows past the limit.
        if (text.size() + n > kMaxTableSize)
            return std::nullopt;
        text.append(chunk.data(), n);
    }
}

} // namespace

std::vector<MountEntry> currentMounts() { return MountTable::system().entries(); }

const MountEntry *innermostMountHolding(
    const std::vector<MountEntry> &mounts, const QByteArray &path)
{
    const MountEntry *best = nullptr;
    for (const MountEntry &e : mounts) {
        // Among mount points that all hold the path, the longest is the deepest. Using >= rather
        // than > lets a later entry of equal length win, which is how an over-mount hides the
        // earlier one. The result points into mounts and lives only as long as that vector.
        if (holds(e.mountPoint, path)
            && (best == nullptr || e.mountPoint.size() >= best->mountPoint.size()))
            best = &e;
    }
    return best;
}

bool mountPointHolds(const QByteArray &mountPoint, const QByteArray &path)
{
    return holds(mountPoint, path);
}

std::vector<MountEntry> parseMountInfo(const QByteArray &text)
{
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::vector<MountEntry> entries;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Six fixed fields, the "-" and three fields after it make ten, the fewest a line can
        // have.
        if (fields.size() < 10)
            continue;
        qsizetype separator = -1;
        // The number of optional fields varies, so the type and source can only be located from
        // the "-". The first one at index 6 or later counts; a "-" further on may be a field's
        // value.
        for (qsizetype i = 6; i < fields.size(); ++i) {
            if (fields.at(i) == "-") {
                separator = i;
                break;
            }
        }
        // Optional fields can bring a line to ten without leaving room after the separator: with
        // "-" at index 8 of ten fields, there is no source to read.
        if (separator < 0 || separator + 2 >= fields.size())
            continue;
        const QByteArray &device = fields.at(2);
        const qsizetype colon = device.indexOf(':');
        const auto major = parseNumber(device.left(colon));
        const auto minor = parseNumber(device.mid(colon + 1));
        if (colon < 0 || !major || !minor)
            continue;
        MountEntry entry;
        entry.device = makedev(*major, *minor);
        // Unescaping comes after the split, since a decoded space would otherwise break the field
        // in two.
        entry.root = unescapeOctal(fields.at(3));
        entry.mountPoint = unescapeOctal(fields.at(4));
        entry.type = fields.at(separator + 1);
        entry.source = unescapeOctal(fields.at(separator + 2));
        // The prefix tests in holds() and the name taken after the last slash both rely on
        // absolute mount points.
        if (!entry.mountPoint.startsWith('/'))
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

QByteArray decodeUdevLabel(const QByteArray &name)
{
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // In "My\x20Disk" the digits 2 and 0 give 2 * 16 + 0 = 32, a space. A sequence that is cut
        // short or has a digit that is not hexadecimal is copied literally.
        if (name.at(i) == '\\' && i + 3 < name.size() && name.at(i + 1) == 'x') {
            const int high = hexDigit(name.at(i + 2));
            const int low = hexDigit(name.at(i + 3));
            if (high >= 0 && low >= 0) {
                out.append(static_cast<char>(high * 16 + low));
                i += 3;
                continue;
            }
        }
        out.append(name.at(i));
    }
    return out;
}

MountTable &MountTable::system()
{
    // Built on first use, which C++ makes safe between threads. Nothing is opened until the first
    // query.
    static MountTable table("/proc/self/mountinfo", "/dev/disk/by-label");
    return table;
}

MountTable::MountTable(QByteArray mountInfoPath, QByteArray labelFolder)
    : m_mountInfoPath(std::move(mountInfoPath))
    , m_labelFolder(std::move(labelFolder))
{ }

MountTable::~MountTable()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QString> MountTable::volumeName(dev_t device, const QByteArray &path)
{
    std::lock_guard guard(m_lock);
    // Must come before the lookup in m_names, because a changed table empties that cache.
    refreshIfChanged();
    if (!m_loaded)
        return std::nullopt;
    if (const auto known = m_names.find(device); known != m_names.end())
        return known->second;
    const MountEntry *entry = entryFor(device, path);
    std::optional<QString> name = entry ? nameOf(*entry) : std::nullopt;
    // A missing name is stored as well, so an unanswerable device is not searched for again until
    // the table changes. The key is the device alone; path matters only when the device is first
    // looked up.
    m_names.emplace(device, name);
    return name;
}

std::vector<MountEntry> MountTable::entries()
{
    std::lock_guard guard(m_lock);
    refreshIfChanged();
    // Returns a copy made under the lock, so callers can keep it while another thread refreshes
    // the table.
    return m_loaded ? m_entries : std::vector<MountEntry> {};
}

// Expects m_lock to be held. A failed open leaves m_fd at -1 and is tried again on the next call.
// Until a first read succeeds, the poll is skipped and the table is read each time.
void MountTable::refreshIfChanged()
{
    if (m_fd < 0) {
        m_fd = ::open(m_mountInfoPath.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            return;
    } else if (m_loaded) {
        // The kernel flags the table as changed with POLLPRI (and POLLERR) until it is read.
        struct pollfd p = { m_fd, POLLPRI, 0 };
        // The zero timeout makes this a check, not a wait. A poll that fails counts as no change,
        // and the loaded table stays in use.
        if (::poll(&p, 1, 0) <= 0 || (p.revents & (POLLPRI | POLLERR)) == 0)
            return;
    }
    const auto text = readTable(m_fd);
    if (!text)
        return; // keep what we had
    m_entries = parseMountInfo(*text);
    // Names were derived from the old entries, and a device number may now belong to another
    // volume.
    m_names.clear();
    m_loaded = true;
}

const MountEntry *MountTable::entryFor(dev_t device, const QByteArray &path) const
{
    // A device mounted in several places: the mount of the whole file system, the first.
    const MountEntry *best = nullptr;
    for (const MountEntry &e : m_entries) {
        // If a device is listed with root "/sub" and later with root "/", the later entry replaces
        // the first. Once an entry with root "/" is chosen, nothing displaces it.
        if (e.device == device && (best == nullptr || (best->root != "/" && e.root == "/")))
            best = &e;
    }
    if (best != nullptr)
        return best;
    // Otherwise the mount whose point holds the path.
    return innermostMountHolding(m_entries, realPathOf(path));
}

std::optional<QString> MountTable::nameOf(const MountEntry &entry) const
{
    if (const auto label = labelOf(entry))
        return QString::fromUtf8(*label);
    if (entry.mountPoint == "/")
        return QSysInfo::machineHostName();
    // "/media/usb" gives "usb". The root was handled above because it would give an empty name
    // here.
    return QFile::decodeName(entry.mountPoint.mid(entry.mountPoint.lastIndexOf('/') + 1));
}

std::optional<QByteArray> MountTable::labelOf(const MountEntry &entry) const
{
    // File systems that answer the label ioctl, without privilege.
    static const QList<QByteArray> kAnswerIoctl
        = { "ext2", "ext3", "ext4", "btrfs", "xfs", "f2fs" };
    // The ioctl goes to the mounted folder itself. If the open or the call fails, or the label is
    // empty, the search goes on through the links below.
    if (kAnswerIoctl.contains(entry.type)) {
        const int fd = ::open(entry.mountPoint.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            char label[FSLABEL_MAX + 1] = {};
            const bool got = ::ioctl(fd, FS_IOC_GETFSLABEL, label) == 0;
            ::close(fd);
            // The extra zeroed byte and the bounded length keep the text inside the buffer even
            // when the label fills all FSLABEL_MAX bytes.
            const QByteArray text(label, static_cast<qsizetype>(::strnlen(label, FSLABEL_MAX)));
            if (got && !text.isEmpty())
                return text;
        }
    }
    // Others (FAT, exFAT, NTFS, ...) through the links udev makes to labelled devices.
    DIR *dir = ::opendir(m_labelFolder.constData());
    if (dir == nullptr)
        return std::nullopt;
    // Closes the folder on every way out, including the return from inside the loop.
    std::unique_ptr<DIR, int (*)(DIR *)> closer(dir, ::closedir);
    while (const struct dirent *e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        // Flags of 0 make fstatat follow the link to the device node. Its st_rdev is the number of
        // the device it stands for, the one comparable with the mount's; st_dev would be that of
        // the file system holding the node.
        if (::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISBLK(st.st_mode)
            && st.st_rdev == entry.device) {
            const QByteArray label = decodeUdevLabel(name);
            if (!label.isEmpty())
                return label;
        }
    }
    return std::nullopt;
}

} // namespace tarnwell
