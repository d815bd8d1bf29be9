#include "support/app/recordinginfoservices.h"

namespace tarnwell::test {

void RecordingInfoServices::showDatePicker(
    QWidget *parent, EditableField field, std::optional<Timestamp> start, DateCallback callback)
{
    sheets.push_back({ false, parent, field, std::nullopt, start, std::move(callback) });
}

void RecordingInfoServices::showDateAdjuster(
    QWidget *parent, TimestampType type, Timestamp start, DateCallback callback)
{
    sheets.push_back({ true, parent, std::nullopt, type, start, std::move(callback) });
}

void RecordingInfoServices::chooseFile(
    const QString &title, bool allowDirectories, std::function<void(const Path &)> callback)
{
    panelsAllowDirectories.push_back(allowDirectories);
    panelTitles.push_back(title);
    panels.push_back(std::move(callback));
}

void RecordingInfoServices::setClipboardText(const QString &text)
{
    clipboard.push_back(text);
    ++changes;
}

ScopedRecordingInfoServices::ScopedRecordingInfoServices()
    : m_services(std::make_shared<RecordingInfoServices>())
{
    InfoServices::install(m_services);
}

ScopedRecordingInfoServices::~ScopedRecordingInfoServices() { InfoServices::install(nullptr); }

} // namespace tarnwell::test
