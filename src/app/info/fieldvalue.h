#pragma once
// A pending edit's value in the info window: empty (a real value meaning "none", such as no
// access date or no type code), a Boolean, a text, a date, a set of tags or an image. A
// plain value; any thread (an image is only made and drawn on the GUI thread).

#include <variant>

#include <QImage>
#include <QList>
#include <QString>

#include "core/fs/findertag.h"
#include "core/text/timestamp.h"

namespace tarnwell {

class FieldValue {
public:
    FieldValue() = default;
    FieldValue(bool value)
        : m_value(value)
    { }
    FieldValue(QString value)
        : m_value(std::move(value))
    { }
    FieldValue(const char *value)
        : m_value(QString::fromUtf8(value))
    { }
    FieldValue(Timestamp value)
        : m_value(value)
    { }
    FieldValue(QList<FinderTag> value)
        : m_value(std::move(value))
    { }
    FieldValue(QImage value)
        : m_value(std::move(value))
    { }
    // An optional text: none is the empty value.
    static FieldValue text(const std::optional<QString> &value)
    {
        return value ? FieldValue(*value) : FieldValue();
    }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    // The value as the type asked for; null when it holds another type or none.
    const bool *toBool() const { return std::get_if<bool>(&m_value); }
    const QString *toText() const { return std::get_if<QString>(&m_value); }
    const Timestamp *toDate() const { return std::get_if<Timestamp>(&m_value); }
    const QList<FinderTag> *toTags() const { return std::get_if<QList<FinderTag>>(&m_value); }
    const QImage *toImage() const { return std::get_if<QImage>(&m_value); }

    // For log lines; the empty value is "nil".
    QString description() const;

    friend bool operator==(const FieldValue &a, const FieldValue &b)
    {
        return a.m_value == b.m_value;
    }

private:
    std::variant<std::monostate, bool, QString, Timestamp, QList<FinderTag>, QImage> m_value;
};

} // namespace tarnwell
