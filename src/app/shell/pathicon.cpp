/*
 * Picks an icon by trying the theme first and the style last, so that a desktop whose theme lacks
 * the icon still shows one.
 */
#include "app/shell/pathicon.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

#include "core/fs/filesystem.h"

namespace tarnwell {

QIcon folderIcon()
{
    return QIcon::fromTheme(
        QStringLiteral("folder"), QApplication::style()->standardIcon(QStyle::SP_DirIcon));
}

QIcon fileIconForName(const QString &name)
{
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // For "notes.txt" this tries text-plain, then text-x-generic, then the style's file icon.
    return QIcon::fromTheme(type.iconName(),
        QIcon::fromTheme(
            type.genericIconName(), QApplication::style()->standardIcon(QStyle::SP_FileIcon)));
}

QIcon pathIcon(const Path &path)
{
    const auto &fileSystem = path.fileSystem();
    // A path without a file system counts as a file here, and below it has no attributes to name
    // an icon, so it ends with the style's file icon.
    const bool folder = fileSystem && fileSystem->isDirectory(path);
    const QIcon fallback
        = folder ? folderIcon() : QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const auto finder = fileSystem ? fileSystem->finderAttributes(path) : nullptr;
    const QString name = finder ? finder->iconName() : QString();
    return name.isEmpty() ? fallback : QIcon::fromTheme(name, fallback);
}

} // namespace tarnwell
