#include "app/shell/launcharguments.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include <QUrl>

#include "core/fs/fileurl.h"
#include "core/fs/path.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

// "file:..." or "scheme://...": a file name such as "a:b" stays a path.
bool looksLikeUri(const QByteArray &argument)
{
    if (argument.toLower().startsWith("file:"))
        return true;
    const qsizetype colon = argument.indexOf("://");
    if (colon <= 0 || !std::isalpha(static_cast<unsigned char>(argument[0])))
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(argument[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// The item a path names, as the kernel finds it: the folder part resolved with realpath (links
// followed, ".." taken after them), the last component kept as given so that a link named as
// the item stays the link. Where the folder cannot be resolved the path is left as it is: it
// names nothing, and text resolution could name another item.
QByteArray resolvedItemPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray last = path.mid(slash + 1);
    const bool wholePath = last.isEmpty() || last == "." || last == "..";
    const QByteArray folder = wholePath ? path : (slash == 0 ? QByteArray("/") : path.left(slash));
    char resolved[PATH_MAX];
    if (!::realpath(folder.constData(), resolved))
        return path;
    const QByteArray base(resolved);
    if (wholePath)
        return base;
    return base == "/" ? base + last : base + '/' + last;
}

bool hasDotComponent(const QByteArray &path)
{
    for (const QByteArray &component : path.split('/'))
        if (component == "." || component == "..")
            return true;
    return false;
}

} // namespace

QList<QByteArray> launchItemPaths(
    const QList<QByteArray> &arguments, const QByteArray &workingFolder)
{
    QList<QByteArray> paths;
    for (const QByteArray &argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (looksLikeUri(argument)) {
            const QUrl url = QUrl::fromEncoded(argument, QUrl::StrictMode);
            const QString host = url.host();
            if (!url.isValid() || !url.isLocalFile()
                || (!host.isEmpty() && host != QLatin1String("localhost"))) {
                TW_LOG_WARNING(
                    "skipping an item that is not a local file. argument=[{}]", argument);
                continue;
            }
            // The percent-decoded bytes, whatever their encoding.
            const QByteArray bytes = nativePathOf(url);
            // "file:name" carries no absolute path: nothing to resolve it against.
            if (!bytes.startsWith('/') || bytes.contains('\0')) {
                TW_LOG_WARNING("skipping an unusable file address. argument=[{}]", argument);
                continue;
            }
            paths << (hasDotComponent(bytes) ? resolvedItemPath(bytes) : bytes);
        } else if (argument.startsWith('/')) {
            paths << (hasDotComponent(argument) ? resolvedItemPath(argument) : argument);
        } else {
            paths << resolvedItemPath(workingFolder + '/' + argument);
        }
    }
    return paths;
}

} // namespace tarnwell
