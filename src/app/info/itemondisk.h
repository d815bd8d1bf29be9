#pragma once
// The displayed item as the info window last read it: everything its panes show and the
// editable values pending edits are compared with. Reading is file work and belongs off the
// GUI thread; the reducer compares with, and the panes draw from, a value read earlier. An
// item that cannot be read gives the system's reason instead. A plain value; read() may run
// on any thread.

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "app/info/editablefield.h"
#include "app/info/fieldvalue.h"
#include "core/fs/filetypes.h"
#include "core/fs/findertag.h"
#include "core/fs/path.h"
#include "core/text/timestamp.h"
#include "core/util/result.h"

namespace tarnwell {

struct ItemOnDisk {
    // Where the local account names come from; allUsers and allGroups unless a test says.
    struct Accounts {
        std::function<std::optional<QStringList>()> users;
        std::function<std::optional<QStringList>()> groups;
    };

    // The editable values.
    bool isExtensionHidden = false;
    bool isInvisible = false;
    bool isNameLocked = false;
    bool isLocked = false;
    bool isStationary = false;
    std::optional<Timestamp> created;
    Timestamp modified;
    Timestamp accessed;
    QString owner;
    QString group;
    std::optional<QString> typeCode;
    std::optional<QString> creatorCode;

    // What the panes show besides.
    FileType type = FileType::file;
    // The item itself is a folder (not a link to one): its size is walked, not read.
    bool isDirectory = false;
    // A folder, or a link that leads to one.
    bool leadsToDirectory = false;
    // A pipe, a device or a socket.
    bool isOther = false;
    bool isAlias = false;
    bool isPackage = false;
    std::optional<QString> kind;
    QString iconName;
    std::optional<QString> volumeName;
    QList<FinderTag> tags;
    // A file's total and data sizes; unknown for a folder, whose size is walked.
    FileSize totalSize = FileSize::unknown();
    FileSize dataSize = FileSize::unknown();
    std::optional<FileSize> resourceSize;
    // The item has a resource fork; its version text, and whether it holds a "vers" resource.
    bool hasResourceFork = false;
    std::optional<QString> version;
    bool hasVersionResource = false;
    // The text of an old comment resource, when the item has no Finder comment yet.
    std::optional<QString> oldComment;
    std::optional<QString> comment;
    std::optional<Timestamp> lastBackupDate;
    FilePermissions permissions;
    std::optional<QStringList> users;
    std::optional<QStringList> groups;

    // The item's views and what they lead to; the system's reason when they cannot be read.
    static Result<ItemOnDisk> read(const Path &path, const Accounts &accounts = {});

    // Whether `value` for `field` equals what the item has. The name, icon, tags and the
    // permissions are never equal here (the name is compared with the path by the state).
    bool holds(EditableField field, const FieldValue &value) const;

    friend bool operator==(const ItemOnDisk &, const ItemOnDisk &) = default;
};

} // namespace tarnwell
