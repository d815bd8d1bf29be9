#include "core/text/localized.h"

#include <atomic>
#include <memory>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/util/log.h"

// The core library is static: its resources are linked in only when something names them.
static void initCoreResources() { Q_INIT_RESOURCE(core); }

namespace tarnwell {
namespace {

struct Tables {
    StringTable localizable;
    StringTable fallback;
};

StringTable loadTable(const QString &name)
{
    QFile file(QStringLiteral(":/strings/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly)) {
        TW_LOG_WARNING("missing string table. name=[{}]", name);
        return {};
    }
    return localization::parseTable(file.readAll());
}

std::shared_ptr<const Tables> resourceTables()
{
    static const auto tables = [] {
        initCoreResources();
        return std::make_shared<const Tables>(Tables {
            loadTable(QStringLiteral("Localizable")), loadTable(QStringLiteral("Default")) });
    }();
    return tables;
}

std::atomic<std::shared_ptr<const Tables>> &replacedTables()
{
    static std::atomic<std::shared_ptr<const Tables>> tables;
    return tables;
}

std::shared_ptr<const Tables> currentTables()
{
    auto replaced = replacedTables().load();
    return replaced ? replaced : resourceTables();
}

} // namespace

namespace localization {

StringTable parseTable(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject()) {
        TW_LOG_WARNING("unreadable string table. error=[{}]", error.errorString());
        return {};
    }
    StringTable table;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            table.insert(it.key(), it.value().toString());
    }
    return table;
}

} // namespace localization

QString localized(const QString &key)
{
    const auto tables = currentTables();
    const QString text = tables->localizable.value(key, key);
    if (text != key)
        return text;
    return tables->fallback.value(key, key);
}

ScopedStringTables::ScopedStringTables(StringTable localizable, StringTable fallback)
{
    replacedTables().store(
        std::make_shared<const Tables>(Tables { std::move(localizable), std::move(fallback) }));
}

ScopedStringTables::~ScopedStringTables() { replacedTables().store(nullptr); }

} // namespace tarnwell
