#pragma once
// Info window services that record what the commands ask for instead of showing sheets,
// panels or touching the clipboard; installed for their lifetime (the desktop's come back
// afterwards). A test answers a sheet or a panel by calling the recorded callback.

#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QString>

#include "app/info/infoservices.h"

namespace tarnwell::test {

struct RecordedSheet {
    bool adjuster = false;
    QPointer<QWidget> parent;
    std::optional<EditableField> field; // the picker's
    std::optional<TimestampType> type; // the adjuster's
    std::optional<Timestamp> start;
    DateCallback callback;
};

class RecordingInfoServices final : public InfoServices {
public:
    void showDatePicker(QWidget *parent, EditableField field, std::optional<Timestamp> start,
        DateCallback callback) override;
    void showDateAdjuster(
        QWidget *parent, TimestampType type, Timestamp start, DateCallback callback) override;
    void chooseFile(const QString &title, bool allowDirectories,
        std::function<void(const Path &)> callback) override;
    void setClipboardText(const QString &text) override;
    quint64 clipboardChanges() const override { return changes; }
    // Something else put on the clipboard, as another program would.
    void copiedElsewhere() { ++changes; }

    std::vector<RecordedSheet> sheets;
    std::vector<std::function<void(const Path &)>> panels;
    std::vector<bool> panelsAllowDirectories;
    std::vector<QString> panelTitles;
    std::vector<QString> clipboard; // every text put there, in order
    quint64 changes = 0;
};

class ScopedRecordingInfoServices {
public:
    ScopedRecordingInfoServices();
    ~ScopedRecordingInfoServices();
    ScopedRecordingInfoServices(const ScopedRecordingInfoServices &) = delete;
    ScopedRecordingInfoServices &operator=(const ScopedRecordingInfoServices &) = delete;

    RecordingInfoServices *operator->() const { return m_services.get(); }
    RecordingInfoServices &operator*() const { return *m_services; }

private:
    std::shared_ptr<RecordingInfoServices> m_services;
};

} // namespace tarnwell::test
