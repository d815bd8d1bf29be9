#pragma once
// The mount table of this process and the names of its volumes. The table is read from
// /proc/self/mountinfo and read again only when the kernel reports that it changed, so a
// volume name costs one poll and a lookup; names are found once per device and kept until
// the table changes. A volume's name is its file system label, else the last component of
// its mount point, else (for "/") the host name. Thread-safe: one lock guards the cache.

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace tarnwell {

struct MountEntry {
    dev_t device = 0; // major:minor as the kernel lists it
    QByteArray root; // the folder of the file system that is mounted ("/" for all of it)
    QByteArray mountPoint; // unescaped
    QByteArray type;
    QByteArray source; // unescaped
};

// The entries of mountinfo text in order; lines that do not parse are left out.
std::vector<MountEntry> parseMountInfo(const QByteArray &text);

// This process's mount table as it stands now; empty when it cannot be read.
std::vector<MountEntry> currentMounts();

// The innermost mount point holding `path` among `mounts`; a later mount over the same point
// hides an earlier one. Null when none holds it.
const MountEntry *innermostMountHolding(
    const std::vector<MountEntry> &mounts, const QByteArray &path);

// Whether `path` is the mount point or lies below it (both absolute, without links).
bool mountPointHolds(const QByteArray &mountPoint, const QByteArray &path);

// A label as udev spells it in /dev/disk/by-label ("My\x20Disk"), decoded.
QByteArray decodeUdevLabel(const QByteArray &name);

class MountTable {
public:
    // The process's table, with labels from the file systems and /dev/disk/by-label.
    static MountTable &system();

    MountTable(QByteArray mountInfoPath, QByteArray labelFolder);
    ~MountTable();
    MountTable(const MountTable &) = delete;
    MountTable &operator=(const MountTable &) = delete;

    // The name of the volume holding the item at `path`, whose own (lstat) device is
    // `device`. Where no mount lists that device (a btrfs subvolume, say) the mount whose
    // point holds the path answers. None when the table cannot be read.
    std::optional<QString> volumeName(dev_t device, const QByteArray &path);

    // The mounts as the table lists them now; none when it cannot be read.
    std::vector<MountEntry> entries();

private:
    void refreshIfChanged();
    const MountEntry *entryFor(dev_t device, const QByteArray &path) const;
    std::optional<QString> nameOf(const MountEntry &entry) const;
    std::optional<QByteArray> labelOf(const MountEntry &entry) const;

    const QByteArray m_mountInfoPath;
    const QByteArray m_labelFolder;
    std::mutex m_lock;
    int m_fd = -1;
    bool m_loaded = false;
    std::vector<MountEntry> m_entries;
    std::unordered_map<dev_t, std::optional<QString>> m_names;
};

} // namespace tarnwell
