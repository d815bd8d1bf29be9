#pragma once
// The real windows of the global commands: each request makes a new info, list or find
// window, logs it and shows it. A window keeps itself alive among the application's open
// windows once shown. GUI thread.

#include "app/application/commandwindows.h"

namespace tarnwell {

class LoggingCommandWindows final : public CommandWindows {
public:
    void showFileInfo(const QList<Path> &items) override;
    void showList(const QList<Path> &items) override;
    void showSearch() override;
};

} // namespace tarnwell
