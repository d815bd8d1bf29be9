#pragma once
// Formatting of Qt's text types for fmt and the log: a QString formats as its UTF-8, a
// QByteArray as its bytes. Types of other layers format through their own headers (a Path
// beside Path). Any thread.

#include <string_view>

#include <fmt/format.h>

#include <QByteArray>
#include <QString>

template <> struct fmt::formatter<QString> : fmt::formatter<std::string_view> {
    template <typename Ctx> auto format(const QString &s, Ctx &ctx) const
    {
        const QByteArray utf8 = s.toUtf8();
        return fmt::formatter<std::string_view>::format(
            std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), ctx);
    }
};

template <> struct fmt::formatter<QByteArray> : fmt::formatter<std::string_view> {
    template <typename Ctx> auto format(const QByteArray &s, Ctx &ctx) const
    {
        return fmt::formatter<std::string_view>::format(
            std::string_view(s.constData(), static_cast<size_t>(s.size())), ctx);
    }
};
