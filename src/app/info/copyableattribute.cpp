/*
 * Turns one attribute of an item into text, reading through the item's own file system object.
 * attributeText chooses the source by attribute and shares the helpers for dates, sizes and colon
 * paths, so that equal values read alike. A size comes from knownSizes first and from the disk
 * only after that. For a folder not measured yet attributeText gives none, the same answer as for
 * a missing value; sizeNeedsWalk tells the two apart.
 */
#include "app/info/copyableattribute.h"

#include <QStringList>

#include "core/fs/files.h"
#include "core/fs/filesystem.h"
#include "core/fs/resourcefork.h"
#include "core/text/dates.h"
#include "core/fs/filesizeformatter.h"
#include "core/text/localized.h"
#include "core/fs/knownsizes.h"

namespace tarnwell {

namespace {

QString volumeOf(const Path &item)
{
    // A volume whose name cannot be read still gives a first component, so the colon path keeps
    // its shape ("Unknown:a:b.txt").
    return item.fileSystem()->volumeName(item).value_or(
        localized(QT_TRANSLATE_NOOP("Localizable", "Unknown")));
}

std::optional<QString> dateText(const std::optional<Timestamp> &date)
{
    if (!date)
        return std::nullopt;
    return dates::string(*date, DateStyle::mediumStyle, DateStyle::mediumStyle);
}

} // namespace

QString sizeCopyText(const FileSize &size)
{
    FileSizeFormatter formatter;
    formatter.actualBytesOnly = true;
    return formatter.string(size);
}

bool sizeNeedsWalk(const Path &item)
{
    if (knownSizes().value(item))
        return false;
    const auto basic = item.fileSystem()->basicAttributes(item);
    // An item whose attributes cannot be read counts as needing no walk, so false does not promise
    // that a size is at hand.
    return basic && basic->isDirectory();
}

QString colonSeparatedPath(const Path &item)
{
    QStringList parts { volumeOf(item) };
    // Skipping empty parts drops the piece before the leading slash: "/a/b.txt" on the volume
    // "Disk" gives "Disk:a:b.txt", and "/" gives "Disk" alone.
    parts += item.description().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char(':'));
}

std::optional<QString> attributeText(CopyableAttribute attribute, const Path &item)
{
    const auto &fs = item.fileSystem();
    switch (attribute) {
    case CopyableAttribute::kindDescription:
        if (const auto finder = fs->finderAttributes(item))
            return finder->kind();
        return std::nullopt;
    case CopyableAttribute::shortVersion:
    case CopyableAttribute::longVersion:
        if (auto fork = HfsResourceFork::of(fs->finderAttributes(item)))
            return fork->version();
        return std::nullopt;
    case CopyableAttribute::sizeInfo: {
        // The info window has just measured the item: a fresh size is not walked again.
        FileSize size = FileSize::unknown();
        if (const auto known = knownSizes().value(item)) {
            size = *known;
        } else if (const auto basic = fs->basicAttributes(item)) {
            if (basic->isDirectory())
                return std::nullopt;
            size = basic->totalSize();
        }
        // When neither source gave a size, the unknown size goes through the formatter too; an
        // empty text then counts as no value.
        const QString text = sizeCopyText(size);
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    case CopyableAttribute::forkSizes: {
        // Folders have no forks of their own.
        if (fs->isDirectory(item))
            return std::nullopt;
        const auto finder = fs->finderAttributes(item);
        if (!finder)
            return std::nullopt;
        // The resource size is optional: without one, a phrase stands in for the count, so the
        // text has both halves either way.
        const auto resource = finder->resourceSize();
        return localized(QT_TRANSLATE_NOOP("Localizable", "Data fork: "))
            + sizeCopyText(finder->dataSize()) + QStringLiteral(", ")
            + (resource ? localized(QT_TRANSLATE_NOOP("Localizable", "resource fork: "))
                        + sizeCopyText(*resource)
                        : localized(QT_TRANSLATE_NOOP("Localizable", "No resource fork")));
    }
    case CopyableAttribute::createdDate:
    case CopyableAttribute::modifiedDate:
    case CopyableAttribute::accessedDate: {
        // One read serves all three dates; a date missing from it becomes none in dateText.
        const auto dates = Files::dates(item);
        if (!dates)
            return std::nullopt;
        if (attribute == CopyableAttribute::createdDate)
            return dateText(dates->creation);
        return dateText(
            attribute == CopyableAttribute::modifiedDate ? dates->modified : dates->accessed);
    }
    case CopyableAttribute::backupDate:
        if (const auto finder = fs->finderAttributes(item))
            return dateText(finder->lastBackupDate());
        return std::nullopt;
    case CopyableAttribute::fileType:
    case CopyableAttribute::creator:
        if (const auto finder = fs->finderAttributes(item))
            return attribute == CopyableAttribute::fileType ? finder->typeCode()
                                                            : finder->creatorCode();
        return std::nullopt;
    case CopyableAttribute::path:
        return item.description();
    case CopyableAttribute::hfsPath:
        return colonSeparatedPath(item);
    case CopyableAttribute::parent:
        if (const auto parent = item.parent())
            return parent->description();
        // An item without a parent gives the root, and hfsParent gives the volume's name for it.
        // That is also what colonSeparatedPath makes of "/", so "/" and "/a.txt" answer alike.
        return QStringLiteral("/");
    case CopyableAttribute::hfsParent:
        if (const auto parent = item.parent())
            return colonSeparatedPath(*parent);
        return volumeOf(item);
    }
    // Each case above returns, so only a value outside the enumeration gets here.
    return std::nullopt;
}

} // namespace tarnwell
