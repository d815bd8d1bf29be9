#include "app/info/fieldvalue.h"

#include <QStringList>

#include "core/text/dates.h"

namespace tarnwell {

QString FieldValue::description() const
{
    struct Describe {
        QString operator()(std::monostate) const { return QStringLiteral("nil"); }
        QString operator()(bool b) const
        {
            return b ? QStringLiteral("true") : QStringLiteral("false");
        }
        QString operator()(const QString &s) const { return s; }
        QString operator()(Timestamp t) const
        {
            return dates::string(t, DateStyle::mediumStyle, DateStyle::mediumStyle);
        }
        QString operator()(const QList<FinderTag> &tags) const
        {
            QStringList names;
            for (const FinderTag &tag : tags)
                names << tag.name;
            names.sort();
            return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        QString operator()(const QImage &image) const
        {
            return QStringLiteral("image %1x%2").arg(image.width()).arg(image.height());
        }
    };
    return std::visit(Describe {}, m_value);
}

} // namespace tarnwell
