#pragma once
// How alerts show names, paths and texts from outside: as plain text only, each one isolated
// (plaintext::isolated), and a list of what failed as one line per item, its name and reason
// elided in the middle to the alert's width, so that a long path neither wraps in the middle
// nor widens the alert, with every line whole in the details. GUI thread.

#include <QList>
#include <QString>

class QMessageBox;
class QWidget;

namespace tarnwell {

// An item that could not be dealt with: its name or path, and why.
struct FailedItem {
    QString name;
    QString reason;
};

// Every label of the alert shows its text as plain text, the informative text included; call
// it once the texts are set.
void showPlainText(QMessageBox *alert);

// The width in pixels to which an alert elides a line.
int alertLineWidth(const QWidget *alert);

// `text` on one line, elided in the middle to `width` pixels in the widget's font, isolated.
QString fitted(const QWidget *widget, const QString &text, int width);

// The first few failures, one elided line each, as the alert's informative text, and all of
// them whole in its details when a line had to be elided or some are not listed; all as
// plain text.
void setFailureList(QMessageBox *alert, const QList<FailedItem> &failures);

// Rich text that shows `text` as it is, for places that read text as rich text (tool tips).
QString richTextShowing(const QString &text);

} // namespace tarnwell
