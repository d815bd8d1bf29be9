#pragma once
// Localises an interface once its interface file has been loaded: every localisable menu
// item and text field under `root` (itself included) looks its text up through localized(),
// as each does when its interface loads. Call it right after setupUi(). GUI thread.

class QObject;

namespace tarnwell {

void localizeInterface(QObject *root);

} // namespace tarnwell
