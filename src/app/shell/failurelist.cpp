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
// Wide enough for most paths, narrow enough for an alert (Qt lets an alert's text grow to
// about 500 pixels before it wraps it).
constexpr int kLineCharacters = 64;

QString separator() { return QStringLiteral(": "); }

// `text` with every word wider than `width` pixels elided in the middle, the rest as it is,
// so a path can neither be wrapped in the middle nor widen its alert.
QString withLongWordsElided(const QFontMetrics &metrics, const QString &text, int width)
{
    QStringList words = plaintext::visible(text).split(u' ');
    for (QString &word : words)
        word = metrics.elidedText(word, Qt::ElideMiddle, width);
    return words.join(u' ');
}

// The line of one failure: the name on at most `width` pixels, the reason free to wrap
// between its words.
QString fittedLine(const QWidget *alert, const FailedItem &failure, int width)
{
    return fitted(alert, failure.name, width) + separator()
        + plaintext::isolated(withLongWordsElided(alert->fontMetrics(), failure.reason, width));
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
    return alert->fontMetrics().averageCharWidth() * kLineCharacters;
}

QString fitted(const QWidget *widget, const QString &text, int width)
{
    return plaintext::isolated(
        widget->fontMetrics().elidedText(plaintext::visible(text), Qt::ElideMiddle, width));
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
}

QString richTextShowing(const QString &text)
{
    return Qt::convertFromPlainText(plaintext::visible(text), Qt::WhiteSpaceNormal);
}

} // namespace tarnwell
