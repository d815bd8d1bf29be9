#pragma once
// The visibility row (box and pop-up: 0 invisible, 1 visible) and the package-contents box:
// VisibiltyCriterionUpdated and PackageCriterionUpdated on every click. GUI thread.

#include <QObject>

#include "core/store/store.h"

class QCheckBox;
class QComboBox;

namespace tarnwell::findwindow {

class PackageAndVisibilityRow final : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QCheckBox *visibilityEnabledCheckbox = nullptr;
        QCheckBox *packageEnabledCheckbox = nullptr;
        QComboBox *visibilityPopup = nullptr;
    };

    explicit PackageAndVisibilityRow(Outlets outlets, QObject *parent = nullptr);

    void setReactor(EventSink reactor) { m_reactor = std::move(reactor); }

    void onVisibilityFieldsChanged(QObject *sender);
    void onPackageFieldChanged();

private:
    Outlets m_outlets;
    EventSink m_reactor;
};

} // namespace tarnwell::findwindow
