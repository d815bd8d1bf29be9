#pragma once
// What the info window compares pending edits with: the displayed item's editable values as
// last read from disk. Reading is file work and belongs off the GUI thread; the reducer only
// compares with a value read earlier. A plain value; read() may run on any thread.

#include <optional>

#include <QString>

#include "app/info/editablefield.h"
#include "app/info/fieldvalue.h"
#include "core/fs/path.h"
#include "core/fs/timestamp.h"

namespace tarnwell {

struct ItemOnDisk {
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

    // The basic, Finder and POSIX views of the item; none when any of them cannot be read.
    static std::optional<ItemOnDisk> read(const Path &path);

    // Whether `value` for `field` equals what the item has. The name, icon, tags and the
    // permissions are never equal here (the name is compared with the path by the state).
    bool holds(EditableField field, const FieldValue &value) const;

    friend bool operator==(const ItemOnDisk &, const ItemOnDisk &) = default;
};

} // namespace tarnwell
