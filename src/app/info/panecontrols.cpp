#include "app/info/panecontrols.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVariant>

namespace tarnwell {

void prepareChangedMarker(QLabel *marker)
{
    marker->setText(QStringLiteral("\u25CF"));
    marker->setStyleSheet(QStringLiteral("color: #d08000;"));
    marker->setToolTip(QCoreApplication::translate("InfoPanes", "Changed"));
    marker->hide();
}

std::optional<EditableField> editableFieldOf(const QObject *control)
{
    bool ok = false;
    const int raw = control->property(kEditableFieldProperty).toInt(&ok);
    return ok ? editableFieldFromRawValue(raw) : std::nullopt;
}

} // namespace tarnwell
