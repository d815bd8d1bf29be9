#pragma once
// The item-type row (box and pop-up of kinds) and the package-requirement row (box and
// pop-up: 0 a package, 1 not a package): FileKindCriterionUpdate and
// PackageRequirementCriterionUpdated on every click. As a middleware of the window's store
// it fills the kind pop-up when the window has loaded. GUI thread.

#include <optional>

#include <QObject>

#include "core/search/searchdescriptor.h"
#include "core/store/store.h"

class QCheckBox;
class QComboBox;

namespace tarnwell::findwindow {

class FindWindowState;

class ItemTypeRow final : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QCheckBox *itemTypeEnabledCheckbox = nullptr;
        QComboBox *itemTypePopup = nullptr;
        QCheckBox *packageRequirementEnabledCheckbox = nullptr;
        QComboBox *packageRequirementPopup = nullptr;
    };

    explicit ItemTypeRow(Outlets outlets, QObject *parent = nullptr);

    void setReactor(EventSink reactor) { m_reactor = std::move(reactor); }

    // The store's middleware step.
    void middleware(const Event &event, const FindWindowState &state);
    void populatePopups();
    // The kind an item of the pop-up stands for; none for separators and unknown items.
    std::optional<TypeDescriptor> descriptorAt(int index) const;

    void itemTypeCriterionChanged(QObject *sender);
    void packageRequirementCriterionChanged();

private:
    Outlets m_outlets;
    EventSink m_reactor;
};

} // namespace tarnwell::findwindow
