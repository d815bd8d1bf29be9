/*
 * Builds an alert's failure text, cutting it at a fixed number of lines and using the same limit
 * to decide whether the details hold the full list.
 */
#include "app/shell/failurelist.h"

#include <QMessageBox>

#include "core/text/localized.h"

namespace tarnwell {

namespace {
// A long list would make the alert taller than the screen.
constexpr int kListed = 10;
} // namespace

QString failureListText(const QStringList &failures)
{
    QStringList listed = failures.mid(0, kListed);
    // With 13 failures the text is ten lines and then "and 3 more"; exactly 10 are listed without
    // a count.
    if (failures.size() > kListed)
        listed.append(localized(QT_TRANSLATE_NOOP("Localizable", "and %1 more"))
                          .arg(failures.size() - kListed));
    return listed.join(QLatin1Char('\n'));
}

void setFailureList(QMessageBox *alert, const QStringList &failures)
{
    if (failures.size() > kListed)
        alert->setDetailedText(failures.join(QLatin1Char('\n')));
    alert->setInformativeText(failureListText(failures));
}

} // namespace tarnwell
