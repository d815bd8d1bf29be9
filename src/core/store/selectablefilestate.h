#pragma once
// The state of a window that offers a selection of items. Global commands fired without
// items on such a window's store act on `selectedItems()`, even when it is empty; a state
// that does not derive from this offers none. Read on the store's thread.

#include <QList>

#include "core/fs/path.h"

namespace tarnwell {

class SelectableFileState {
public:
    virtual ~SelectableFileState() = default;
    virtual QList<Path> selectedItems() const = 0;

protected:
    SelectableFileState() = default;
    SelectableFileState(const SelectableFileState &) = default;
    SelectableFileState &operator=(const SelectableFileState &) = default;
};

} // namespace tarnwell
