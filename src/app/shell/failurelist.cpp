#include "app/shell/failurelist.h"

#include <QMessageBox>

#include "core/text/localized.h"

namespace tarnwell {

void setFailureList(QMessageBox *alert, const QStringList &failures)
{
    // A long list would make the alert taller than the screen.
    constexpr int kListed = 10;
    QStringList listed = failures.mid(0, kListed);
    if (failures.size() > kListed) {
        listed.append(localized("and %1 more").arg(failures.size() - kListed));
        alert->setDetailedText(failures.join(QLatin1Char('\n')));
    }
    alert->setInformativeText(listed.join(QLatin1Char('\n')));
}

} // namespace tarnwell
