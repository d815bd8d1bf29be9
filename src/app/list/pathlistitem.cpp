#include "app/list/pathlistitem.h"

#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "core/fs/files.h"
#include "core/platform/analytics.h"
#include "core/text/localized.h"
#include "core/util/log.h"

namespace tarnwell::listwindow {

PathListItem::PathListItem(Path source, PathListItem *parent, int row)
    : m_source(std::move(source))
    , m_name(m_source.displayName())
    , m_parent(parent)
    , m_row(row)
{ }

std::shared_ptr<PathListItem> PathListItem::make(const Path &path, PathListItem *parent, int row)
{
    if (path.native().isEmpty())
        return nullptr;
    return std::shared_ptr<PathListItem>(new PathListItem(path, parent, row));
}

const PathListItem::Details &PathListItem::details() const
{
    static const Details pending;
    return m_details ? *m_details : pending;
}

PathListItem::Details PathListItem::readDetails(const Path &path)
{
    Details details;
    if (const auto dates = Files::dates(path)) {
        details.datesRead = true;
        details.creationDate = dates->creation;
        details.lastModifiedDate = dates->modified;
    } else {
        TW_LOG_ERROR("failed to read date information for {}", path);
        analytics::trackEvent(QStringLiteral("Failed to read dates"));
    }

    const auto &fileSystem = path.fileSystem();
    if (FileSystems::defaultFileSystem()->isDirectory(path)) {
        details.isExpandable = true;
    } else if (const auto basic = fileSystem->basicAttributes(path)) {
        details.byteCount = basic->totalSize().actual;
    }

    const QString volume = fileSystem->volumeName(path).value_or(
        localized(QT_TRANSLATE_NOOP("Localizable", "Unknown")));
    const auto parent = path.parent();
    details.fullPath = volume + (parent ? parent->description() : QString());

    if (const auto finder = fileSystem->finderAttributes(path)) {
        details.iconName = finder->iconName();
        details.kind = finder->kind().value_or(QString());
    }
    return details;
}

} // namespace tarnwell::listwindow
