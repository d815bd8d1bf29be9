#pragma once
// The attributes of an item that the info window copies to the clipboard as text. The raw
// values (0 to 14, in kCopyableAttributes) are the tags of the copy-attribute menu's items;
// fromRawValue gives no attribute for any other number. attributeText() reads the disk, so it runs
// off the GUI thread; it never walks a folder: a folder's size is walked by SizeWalks. Any thread.

#include <array>
#include <optional>

#include <QString>

#include "core/fs/filetypes.h"
#include "core/fs/path.h"

namespace tarnwell {

enum class CopyableAttribute : int {
    kindDescription = 0,
    shortVersion,
    longVersion,
    sizeInfo,
    forkSizes,
    createdDate,
    modifiedDate,
    accessedDate,
    backupDate,
    fileType,
    creator,
    path,
    hfsPath,
    parent,
    hfsParent,
};

constexpr int rawValue(CopyableAttribute attribute) { return static_cast<int>(attribute); }

// Every attribute, by raw value.
inline constexpr std::array kCopyableAttributes { CopyableAttribute::kindDescription,
    CopyableAttribute::shortVersion, CopyableAttribute::longVersion, CopyableAttribute::sizeInfo,
    CopyableAttribute::forkSizes, CopyableAttribute::createdDate, CopyableAttribute::modifiedDate,
    CopyableAttribute::accessedDate, CopyableAttribute::backupDate, CopyableAttribute::fileType,
    CopyableAttribute::creator, CopyableAttribute::path, CopyableAttribute::hfsPath,
    CopyableAttribute::parent, CopyableAttribute::hfsParent };

constexpr std::optional<CopyableAttribute> copyableAttributeFromRawValue(int raw)
{
    if (raw < 0 || raw >= static_cast<int>(kCopyableAttributes.size()))
        return std::nullopt;
    return kCopyableAttributes[static_cast<size_t>(raw)];
}

// The text for the item; none when the item has no such value (no kind, no version text,
// no creation date, no code, ...), so the clipboard is left alone. The size of a folder
// not yet walked (sizeNeedsWalk) gives none too.
std::optional<QString> attributeText(CopyableAttribute attribute, const Path &item);

// Whether the item's size is that of a folder whose size is not known yet.
bool sizeNeedsWalk(const Path &item);
// A size as it is copied: the byte count.
QString sizeCopyText(const FileSize &size);

// The volume's name and the components below "/", joined with ":" ("Disk:a:b.txt").
QString colonSeparatedPath(const Path &item);

} // namespace tarnwell
