#pragma once
// The session's file manager reached through org.freedesktop.FileManager1 on the session bus.
// Calls do not wait for the answer; a failure is logged and handed on with a reason the user
// can read. GUI thread.

#include "app/shell/filemanagerview.h"

namespace tarnwell {

class DBusFileManagerView final : public FileManagerView {
public:
    void showItems(const QStringList &uris, Failed failed) override;
    void showItemProperties(const QStringList &uris, Failed failed) override;
};

} // namespace tarnwell
