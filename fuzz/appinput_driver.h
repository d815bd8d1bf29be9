#pragma once
// What the fuzz targets for the application's outside input do with one input, shared with
// the ordinary test suite, which replays the seeds and saved inputs through the same
// functions. Each returns false when a property that must hold for every input fails; memory
// faults are left to the sanitizers.
//
// dropKeys:        the stored drop-key bindings and one binding read, and what they read
//                  stores and reads back the same.
// nameHistory:     the find window's stored name history, likewise.
// launchArguments: the input is a command line (arguments split at NUL); every launch item
//                  is an absolute path without a NUL.
// fileUrls:        the input as a dropped text/uri-list yields only local files, and a path
//                  made of the input leads through its file:// address back to its bytes.

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QUrl>

#include "app/find/historyentry.h"
#include "app/list/filedropdestination.h"
#include "app/shell/dropkeys.h"
#include "app/shell/dropkeyspreferencecontroller.h"
#include "app/shell/launcharguments.h"
#include "core/fs/fileurl.h"
#include "core/fs/path.h"

namespace tarnwell::fuzzing {

inline bool exerciseDropKeys(const QByteArray &input)
{
    if (const auto keys = DropKeys::fromJsonBytes(input)) {
        (void)keys->description();
        if (DropKeys::fromJsonBytes(keys->toJsonBytes()) != keys)
            return false;
    }
    if (const auto bindings = dropkeysettings::decode(input)) {
        const auto again = dropkeysettings::decode(dropkeysettings::encode(*bindings));
        if (!again || *again != *bindings)
            return false;
    }
    return true;
}

inline bool exerciseNameHistory(const QByteArray &input)
{
    const auto entries = findwindow::namehistory::decode(input);
    if (!entries)
        return true;
    for (const findwindow::HistoryEntry &entry : *entries)
        (void)entry.description();
    const auto again = findwindow::namehistory::decode(findwindow::namehistory::encode(*entries));
    return again && *again == *entries;
}

inline bool exerciseLaunchArguments(const QByteArray &input)
{
    for (const QByteArray &path : launchItemPaths(input.split('\0'), "/home/user")) {
        if (!path.startsWith('/') || path.contains('\0'))
            return false;
    }
    return true;
}

inline bool exerciseFileUrls(const QByteArray &input)
{
    QMimeData dropped;
    dropped.setData(QStringLiteral("text/uri-list"), input);
    for (const QUrl &url : listwindow::FileDropDestination::droppedFiles(dropped)) {
        if (!url.isLocalFile())
            return false;
        (void)nativePathOf(url);
    }
    QByteArray native = '/' + input;
    native.replace('\0', "");
    const Path path(native);
    return nativePathOf(fileUrlOf(path)) == path.native();
}

} // namespace tarnwell::fuzzing
