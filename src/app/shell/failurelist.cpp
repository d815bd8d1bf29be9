#include "app/shell/failurelist.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

#include "core/text/localized.h"
#include "core/text/plaintext.h"

namespace tarnwell {

namespace {

// A long list would make the alert taller than the screen.
constexpr int kListed = 10;
// A line as wide as a terminal's: room for most paths and messages, narrower than the widest
// alert Qt makes.
constexpr int kLineCharacters = 80;

QString separator() { return QStringLiteral(": "); }

// The line of one failure within `width` pixels: a part that is short keeps all it needs,
// and the other takes the rest; two long parts share the line.
QString fittedLine(const QWidget *alert, const FailedItem &failure, int width)
{
    const QFontMetrics metrics = alert->fontMetrics();
    const int room = width - metrics.horizontalAdvance(separator());
    int name = metrics.horizontalAdvance(plaintext::visible(failure.name));
    int reason = metrics.horizontalAdvance(plaintext::visible(failure.reason));
    if (name + reason > room) {
        if (reason <= room / 2)
            name = room - reason;
        else if (name <= room / 2)
            reason = room - name;
        else
            name = reason = room / 2;
    }
    return fitted(alert, failure.name, name) + separator() + fitted(alert, failure.reason, reason);
}

QString wholeLine(const FailedItem &failure)
{
    return plaintext::isolated(failure.name) + separator() + plaintext::isolated(failure.reason);
}

} // namespace

void showPlainText(QMessageBox *alert)
{
    alert->setTextFormat(Qt::PlainText);
    for (QLabel *label : alert->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

int alertLineWidth(const QWidget *alert)
{
    return alert->fontMetrics().horizontalAdvance(QString(kLineCharacters, u'x'));
}

QString fitted(const QWidget *widget, const QString &text, int width)
{
    const QString shown = plaintext::visible(text);
    const QFontMetrics metrics = widget->fontMetrics();
    // elidedText measures in fractions of a pixel and may cut a text that just fits.
    if (metrics.horizontalAdvance(shown) <= width)
        return plaintext::isolated(shown);
    return plaintext::isolated(metrics.elidedText(shown, Qt::ElideMiddle, width));
}

void setFailureList(QMessageBox *alert, const QList<FailedItem> &failures)
{
    const int width = alertLineWidth(alert);
    QStringList listed;
    QStringList whole;
    bool elided = failures.size() > kListed;
    for (const FailedItem &failure : failures) {
        whole << wholeLine(failure);
        if (listed.size() == kListed)
            continue;
        listed << fittedLine(alert, failure, width);
        elided = elided || listed.back() != whole.back();
    }
    if (failures.size() > kListed)
        listed.append(localized(QT_TRANSLATE_NOOP("Localizable", "and %1 more"))
                          .arg(failures.size() - kListed));
    alert->setInformativeText(listed.join(QLatin1Char('\n')));
    if (elided)
        alert->setDetailedText(whole.join(QLatin1Char('\n')));
    showPlainText(alert);
    // Each line fits, so none is wrapped: a path broken over two lines reads as two items.
    if (auto *label = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setWordWrap(false);
}

QString richTextShowing(const QString &text)
{
    return Qt::convertFromPlainText(plaintext::visible(text), Qt::WhiteSpaceNormal);
}

} // namespace tarnwell
