#pragma once
// What the info window's commands need from the desktop: date sheets on the window, an open
// panel for one item, and the clipboard. The commands reach them through the installed
// services, so tests put recording fakes in their place. Every member is called on the GUI
// thread and calls back there. install() and installed() may be called from any thread.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "app/info/editablefield.h"
#include "core/fs/path.h"
#include "core/text/timestamp.h"
#include "core/text/timestamptype.h"

namespace tarnwell {

// Receives the chosen date, or none when the sheet was cancelled.
using DateCallback = std::function<void(std::optional<Timestamp>)>;

class InfoServices {
public:
    virtual ~InfoServices() = default;

    // A sheet on `parent` (a window of its own when there is none) that sets `field` outright,
    // starting from `start`.
    virtual void showDatePicker(
        QWidget *parent, EditableField field, std::optional<Timestamp> start, DateCallback callback)
        = 0;
    // A sheet on `parent` that shifts `start` component by component.
    virtual void showDateAdjuster(
        QWidget *parent, TimestampType type, Timestamp start, DateCallback callback)
        = 0;
    // One file or folder from an open panel titled by its purpose; a cancel calls nothing.
    virtual void chooseFile(
        const QString &title, bool allowDirectories, std::function<void(const Path &)> callback)
        = 0;
    // Replaces the clipboard's contents with the text.
    virtual void setClipboardText(const QString &text) = 0;
    // A count that moves on whenever the clipboard's contents change, whoever changes them:
    // a copy made later compares it so as not to overwrite what was copied meanwhile.
    virtual quint64 clipboardChanges() const = 0;

    // The services the commands use; installing null brings back the desktop's own.
    static void install(std::shared_ptr<InfoServices> services);
    static std::shared_ptr<InfoServices> installed();
};

// The desktop's own: the two date sheets, Dialogs::chooseFile and the application clipboard.
class DesktopInfoServices final : public InfoServices {
public:
    void showDatePicker(QWidget *parent, EditableField field, std::optional<Timestamp> start,
        DateCallback callback) override;
    void showDateAdjuster(
        QWidget *parent, TimestampType type, Timestamp start, DateCallback callback) override;
    void chooseFile(const QString &title, bool allowDirectories,
        std::function<void(const Path &)> callback) override;
    void setClipboardText(const QString &text) override;
    quint64 clipboardChanges() const override;
};

} // namespace tarnwell
