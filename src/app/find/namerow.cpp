/*
 * Builds a name criterion from the row's controls and keeps a history of the criteria that were
 * searched for. Clicks go straight to somethingChanged(), typing reaches it through the debouncer,
 * and the result leaves as NameCriterionUpdated or, for a bad pattern, InvalidRegexPatternEntered.
 * In the other direction, middleware() records the criterion of a starting search, and the history
 * menu writes an entry back into the controls with loadHistoricalSearch(). The words in the
 * selected item's title decide how the text is read, so titles and code must agree.
 */
#include "app/find/namerow.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include "app/find/findwindowevents.h"
#include "app/find/findwindowstate.h"
#include "core/platform/userdefaults.h"
#include "core/text/localized.h"
#include "core/util/log.h"

namespace tarnwell::findwindow {

NameRow::NameRow(Outlets outlets, std::shared_ptr<UserDefaults> settings, QObject *parent)
    : QObject(parent)
    , m_outlets(outlets)
    , m_settings(settings ? std::move(settings) : std::make_shared<UserDefaults>())
{
    m_historyMenu.setObjectName(QStringLiteral("historyMenu"));
    QComboBox *popup = m_outlets.searchTypePopup;
    // The pop-up's string list is spread over its items as data for itemFor(). If the list is
    // shorter than the pop-up, the items beyond it get no identifier and cannot be found from a
    // history entry.
    const QStringList identifiers = popup->property("identifiers").toStringList();
    for (int i = 0; i < popup->count() && i < identifiers.size(); ++i)
        popup->setItemData(i, identifiers.at(i), kIdentifierRole);

    connect(m_outlets.enabledCheckbox, &QCheckBox::clicked, this,
        [this] { somethingChanged(m_outlets.enabledCheckbox); });
    connect(m_outlets.caseSensitiveCheckbox, &QCheckBox::clicked, this,
        [this] { somethingChanged(m_outlets.caseSensitiveCheckbox); });
    connect(popup, &QComboBox::activated, this,
        [this] { somethingChanged(m_outlets.searchTypePopup); });
    connect(m_outlets.valueTextField, &ValueTextField::textEdited, this,
        &NameRow::controlTextDidChange);
    if (m_outlets.historyButton)
        connect(
            m_outlets.historyButton, &QAbstractButton::clicked, this, &NameRow::showHistoryMenu);
    // Brings validator and case box in line with the item selected at the start, since no
    // activated signal comes for it.
    applyLengthMode(popup->currentText().contains(QLatin1String("length")));
}

NameRow::~NameRow() = default;

void NameRow::controlTextDidChange()
{
    // Null as sender says that no control was clicked, so the enabled box will follow the text.
    m_debouncer.setHandler([this] { somethingChanged(nullptr); });
    m_debouncer.renewInterval();
}

void NameRow::flush() { m_debouncer.flush(); }

// Length takes a number, so the case box is off and the field refuses non-digits. The validator is
// a member of this row; the field does not own it.
void NameRow::applyLengthMode(bool length)
{
    ValueTextField *field = m_outlets.valueTextField;
    if (length) {
        m_isCheckingLength = true;
        m_outlets.caseSensitiveCheckbox->setEnabled(false);
        field->setValidator(&m_integerFormatter);
        return;
    }
    m_outlets.caseSensitiveCheckbox->setEnabled(true);
    field->setValidator(nullptr);
    m_isCheckingLength = false;
}

void NameRow::somethingChanged(QObject *sender)
{
    QComboBox *popup = m_outlets.searchTypePopup;
    ValueTextField *field = m_outlets.valueTextField;
    const QString title = popup->currentText();

    if (sender == popup) {
        const bool length = title.contains(QLatin1String("length"));
        // Terms and numbers do not carry over between the two kinds of value.
        if (length != m_isCheckingLength)
            field->setText(QString());
        // Runs after the text was cleared, because setValidator() takes the current text as its
        // accepted baseline. With the old terms still there, a refused keystroke would bring them
        // back.
        applyLengthMode(length);
    }

    // The operator is passed on for contains alone; the other options take no joining word.
    const BooleanOperator op
        = title.contains(QLatin1String("or")) ? BooleanOperator::or_ : BooleanOperator::and_;
    const QString text = field->text();
    const QStringList terms = text.split(QLatin1Char('\n'));
    std::optional<NameSearchOption> option;
    // The words are compared case-sensitively and the first hit wins, so a title holding two of
    // them takes the earlier branch.
    if (title.contains(QLatin1String("contain"))) {
        option = NameSearchOption::contains(terms, op);
    } else if (title.contains(QLatin1String("start"))) {
        option = NameSearchOption::startsWith(terms);
    } else if (title.contains(QLatin1String("end"))) {
        option = NameSearchOption::endsWith(terms);
    } else if (title.contains(QLatin1String("is"))) {
        option = NameSearchOption::is(terms);
    } else if (title.contains(QLatin1String("length"))) {
        // An empty field gives length 0, but unless the enabled box was clicked the criterion is
        // then switched off below.
        bool ok = false;
        const qulonglong value = text.toULongLong(&ok, 10);
        option = NameSearchOption::length(ok ? value : 0);
    } else if (title.contains(QLatin1String("match"))) {
        // Case is compiled into the pattern here, besides being passed with the event.
        const uint32_t options = m_outlets.caseSensitiveCheckbox->isChecked()
            ? 0u
            : static_cast<uint32_t>(SearchRegex::caseInsensitive);
        // A pattern is the first line of the field; further lines are ignored.
        Result<SearchRegex> regex = SearchRegex::compile(terms.first(), options);
        if (!regex) {
            TW_LOG_DEBUG(
                "invalid pattern. pattern={} error={}", terms.first(), regex.error().message);
            m_reactor.fire(InvalidRegexPatternEntered(regex.error().message));
            // Leaves before the enabled box is touched and without NameCriterionUpdated, so a
            // half-typed pattern such as "(" sends no criterion.
            return;
        }
        option = NameSearchOption::matches(std::move(*regex));
    } else {
        return;
    }

    // Any control but the box itself makes the box follow the text: typing a term checks it,
    // emptying the field unchecks it.
    if (sender != m_outlets.enabledCheckbox)
        m_outlets.enabledCheckbox->setChecked(!text.isEmpty());
    const bool negated
        = title.contains(QLatin1String("not")) || title.contains(QLatin1String("doesn't"));
    m_reactor.fire(NameCriterionUpdated(m_outlets.enabledCheckbox->isChecked(), std::move(*option),
        m_outlets.caseSensitiveCheckbox->isChecked(), negated));
}

// Loads on first use. An unset m_history means not read yet, an empty list means read and without
// entries.
const std::vector<HistoryEntry> &NameRow::history()
{
    if (!m_history)
        m_history = namehistory::load(*m_settings);
    return *m_history;
}

void NameRow::middleware(const Event &event, const FindWindowState &)
{
    const auto *started = event.as<SearchStarted>();
    if (!started || !started->criteria.name)
        return;
    const NameCriterion &name = *started->criteria.name;
    // Called for its effect: m_history must be set before it is dereferenced below.
    history();
    m_history->insert(
        m_history->begin(), HistoryEntry { name.caseSensitive, name.options, name.negate });
    namehistory::store(*m_settings, *m_history);
}

void NameRow::rebuildHistoryMenu()
{
    m_historyMenu.clear();
    // The menu works on a copy, because its actions hold indexes. A search starting while the menu
    // is open inserts at the front of m_history, and index 0 would then mean another entry than
    // the one shown.
    m_menuEntries = history();
    if (m_menuEntries.empty()) {
        QAction *none
            = m_historyMenu.addAction(localized(QT_TRANSLATE_NOOP("Localizable", "No history")));
        none->setEnabled(false);
        return;
    }
    for (size_t i = 0; i < m_menuEntries.size(); ++i) {
        QAction *item = m_historyMenu.addAction(m_menuEntries[i].description());
        connect(item, &QAction::triggered, this, [this, i] {
            if (i < m_menuEntries.size())
                loadHistoricalSearch(m_menuEntries[i]);
        });
    }
    m_historyMenu.addSeparator();
    QAction *clear
        = m_historyMenu.addAction(localized(QT_TRANSLATE_NOOP("Localizable", "Clear history")));
    clear->setObjectName(QStringLiteral("clearHistory"));
    connect(clear, &QAction::triggered, this, &NameRow::clearHistory);
}

void NameRow::showHistoryMenu()
{
    rebuildHistoryMenu();
    QWidget *anchor = m_outlets.historyButton;
    if (!anchor) {
        m_historyMenu.popup(QCursor::pos());
        return;
    }
    m_historyMenu.popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// Finds the pop-up item for an entry by identifier, or -1 if there is none, which leaves the
// pop-up without a selection.
int NameRow::itemFor(const HistoryEntry &entry) const
{
    QComboBox *popup = m_outlets.searchTypePopup;
    const QString identifier
        = (entry.negate ? QStringLiteral("-") : QString()) + entry.options.caseName();
    // Of the items for contains, the one whose title joins as the entry does, so that the next
    // edit rebuilds the same criterion.
    const auto *contains = std::get_if<NameSearchOption::Contains>(&entry.options.payload());
    // The fallback for a contains entry when no item with its identifier has the matching joining
    // word.
    int first = -1;
    for (int i = 0; i < popup->count(); ++i) {
        if (popup->itemData(i, kIdentifierRole).toString() != identifier)
            continue;
        if (first < 0)
            first = i;
        if (!contains)
            return i;
        const bool titleJoinsWithOr = popup->itemText(i).contains(QLatin1String("or"));
        if (titleJoinsWithOr == (contains->joinUsing == BooleanOperator::or_))
            return i;
    }
    return first;
}

void NameRow::loadHistoricalSearch(const HistoryEntry &entry)
{
    m_outlets.enabledCheckbox->setChecked(true);
    m_outlets.searchTypePopup->setCurrentIndex(itemFor(entry));
    // Set by hand, because setCurrentIndex() does not emit activated. It comes before setText(),
    // which replaces the field's accepted text without validating it.
    applyLengthMode(std::holds_alternative<NameSearchOption::Length>(entry.options.payload()));
    m_outlets.valueTextField->setText(entry.options.valueString());
    m_outlets.caseSensitiveCheckbox->setChecked(entry.caseSensitive);
    // None of the calls above sends an event, so this is the one that tells the store. It carries
    // the entry's own option rather than one rebuilt from the controls.
    m_reactor.fire(NameCriterionUpdated(true, entry.options, entry.caseSensitive, entry.negate));
}

void NameRow::clearHistory()
{
    // Set to an empty list rather than unset, so that history() does not read the defaults again.
    m_history = std::vector<HistoryEntry> {};
    namehistory::clear(*m_settings);
}

} // namespace tarnwell::findwindow
