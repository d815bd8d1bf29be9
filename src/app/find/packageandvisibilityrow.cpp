/*
 * Reports the visibility criterion and the package-contents box to the store through m_reactor,
 * sending the full current state of the controls with each event rather than the change.
 */
#include "app/find/packageandvisibilityrow.h"

#include <QCheckBox>
#include <QComboBox>

#include "app/find/findwindowevents.h"

namespace tarnwell::findwindow {

PackageAndVisibilityRow::PackageAndVisibilityRow(Outlets outlets, QObject *parent)
    : QObject(parent)
    , m_outlets(outlets)
{
    connect(m_outlets.visibilityEnabledCheckbox, &QCheckBox::clicked, this,
        [this] { onVisibilityFieldsChanged(m_outlets.visibilityEnabledCheckbox); });
    connect(m_outlets.visibilityPopup, &QComboBox::activated, this,
        [this] { onVisibilityFieldsChanged(m_outlets.visibilityPopup); });
    connect(m_outlets.packageEnabledCheckbox, &QCheckBox::clicked, this,
        &PackageAndVisibilityRow::onPackageFieldChanged);
}

void PackageAndVisibilityRow::onVisibilityFieldsChanged(QObject *sender)
{
    // Choosing from the pop-up switches the criterion on, while a click on the box may switch it
    // off. setChecked() does not emit clicked, so this does not run a second time.
    if (sender != m_outlets.visibilityEnabledCheckbox)
        m_outlets.visibilityEnabledCheckbox->setChecked(true);
    m_reactor.fire(VisibiltyCriterionUpdated(m_outlets.visibilityEnabledCheckbox->isChecked(),
        m_outlets.visibilityPopup->currentIndex() == 0));
}

void PackageAndVisibilityRow::onPackageFieldChanged()
{
    m_reactor.fire(PackageCriterionUpdated(m_outlets.packageEnabledCheckbox->isChecked()));
}

} // namespace tarnwell::findwindow
