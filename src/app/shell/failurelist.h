#pragma once
// The list of what failed that an alert shows: "name: reason" lines, the first few in the
// alert's text and all of them in its details when there are more. GUI thread.

#include <QStringList>

class QMessageBox;

namespace tarnwell {

void setFailureList(QMessageBox *alert, const QStringList &failures);

// The first few lines, and how many more there are.
QString failureListText(const QStringList &failures);

} // namespace tarnwell
