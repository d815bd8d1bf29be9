/*
 * Describes a name criterion in words for the user and keeps a list of such criteria in the
 * settings as JSON text. Storing runs from distinct through encode to toJson for each entry;
 * loading runs back through decode to fromJson. Both directions must agree on the keys and on the
 * type names, since a type that fromJson does not know is an error. One unreadable entry makes the
 * whole list unreadable, and load then returns an empty history.
 */
#include "app/find/historyentry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include "core/platform/userdefaults.h"
#include "core/text/localized.h"
#include "core/util/collections.h"
#include "core/util/log.h"

namespace tarnwell::findwindow {
namespace {

// Gives format errors the one code EINVAL, so only the message tells them apart. A pattern that
// does not compile brings its own error instead.
Error readError(const QString &message) { return Error { EINVAL, message }; }

// The terms a and b become "a","b" with no space after the comma. No terms give an empty string,
// which phrase treats as no value, whereas a single empty term still gives a pair of quotation
// marks.
QString quotedValues(const QStringList &terms)
{
    QStringList quoted;
    for (const QString &term : terms)
        quoted << QLatin1Char('"') + term + QLatin1Char('"');
    return quoted.join(QLatin1Char(','));
}

// The phrase with `value` for its %1; without a value it ends at its last word.
QString phrase(const char *key, const QString &value)
{
    // The key is translated before the value goes in, so a translation can place %1 where its
    // grammar needs it. Without a value "Contains %1" becomes "Contains", the space before the
    // placeholder being trimmed.
    const QString text = localized(key);
    return value.isEmpty() ? text.arg(QString()).trimmed() : text.arg(value);
}

} // namespace

QString HistoryEntry::description() const
{
    const auto &payload = options.payload();
    // Returns before the case-sensitive suffix is added, which would say nothing about a length.
    if (const auto *length = std::get_if<NameSearchOption::Length>(&payload))
        return phrase(QT_TRANSLATE_NOOP("Localizable", "Has length at least %1"),
            QString::number(length->value));
    const QStringList terms = options.terms();
    const QString values = quotedValues(terms);
    const bool several = terms.size() > 1;
    QString text;
    if (const auto *c = std::get_if<NameSearchOption::Contains>(&payload)) {
        // Negation is tested first, so a single negated term also reads as "any of". Only then
        // does the number of terms count, and the joining operator matters just for several terms.
        // QT_TRANSLATE_NOOP only marks the literal for the translation tools; the lookup itself
        // happens in phrase.
        const char *key = negate ? QT_TRANSLATE_NOOP("Localizable", "Does not contain any of %1")
            : !several           ? QT_TRANSLATE_NOOP("Localizable", "Contains %1")
            : c->joinUsing == BooleanOperator::and_
            ? QT_TRANSLATE_NOOP("Localizable", "Contains all of %1")
            : QT_TRANSLATE_NOOP("Localizable", "Contains any of %1");
        text = phrase(key, values);
    } else if (std::holds_alternative<NameSearchOption::StartsWith>(payload)) {
        const char *key = negate ? QT_TRANSLATE_NOOP("Localizable", "Does not start with any of %1")
            : several            ? QT_TRANSLATE_NOOP("Localizable", "Starts with any of %1")
                                 : QT_TRANSLATE_NOOP("Localizable", "Starts with %1");
        text = phrase(key, values);
    } else if (std::holds_alternative<NameSearchOption::EndsWith>(payload)) {
        const char *key = negate ? QT_TRANSLATE_NOOP("Localizable", "Does not end with any of %1")
            : several            ? QT_TRANSLATE_NOOP("Localizable", "Ends with any of %1")
                                 : QT_TRANSLATE_NOOP("Localizable", "Ends with %1");
        text = phrase(key, values);
    } else if (std::holds_alternative<NameSearchOption::Is>(payload)) {
        // Shows the first term without the quotation marks that the list forms put round theirs;
        // with no terms the phrase ends at "to".
        text = phrase(negate ? QT_TRANSLATE_NOOP("Localizable", "Is not equal to %1")
                             : QT_TRANSLATE_NOOP("Localizable", "Is equal to %1"),
            terms.isEmpty() ? QString() : terms.first());
    } else if (const auto *m = std::get_if<NameSearchOption::Matches>(&payload)) {
        text = localized(negate ? QT_TRANSLATE_NOOP("Localizable", "Does not match pattern \"%1\"")
                                : QT_TRANSLATE_NOOP("Localizable", "Matches pattern \"%1\""))
                   .arg(m->pattern.pattern());
    }
    return caseSensitive
        ? localized(QT_TRANSLATE_NOOP("Localizable", "%1 (case-sensitive)")).arg(text)
        : text;
}

// Writes what fromJson reads: the two flags and an `options` object with the type, an array of
// texts and, for some types, one key more. Whatever the type, `value` is an array of strings,
// because fromJson refuses anything else.
QJsonObject HistoryEntry::toJson() const
{
    QJsonObject option;
    option.insert(QStringLiteral("type"), options.caseName());
    QJsonArray value;
    const auto &payload = options.payload();
    if (const auto *m = std::get_if<NameSearchOption::Matches>(&payload)) {
        value.append(m->pattern.pattern());
        // As a qint64 the option bits stay a non-negative number even when the highest of 32 bits
        // is set, which fromJson requires.
        option.insert(QStringLiteral("regexOptions"), static_cast<qint64>(m->pattern.options()));
    } else if (const auto *l = std::get_if<NameSearchOption::Length>(&payload)) {
        // Written as text to fit the array of strings; fromJson turns it back into a number.
        value.append(QString::number(l->value));
    } else {
        for (const QString &term : options.terms())
            value.append(term);
    }
    option.insert(QStringLiteral("value"), value);
    if (const auto *c = std::get_if<NameSearchOption::Contains>(&payload))
        option.insert(QStringLiteral("joinType"), rawValue(c->joinUsing));

    QJsonObject object;
    object.insert(QStringLiteral("caseSensitive"), caseSensitive);
    object.insert(QStringLiteral("options"), option);
    object.insert(QStringLiteral("negate"), negate);
    return object;
}

// Reads one entry, strict about its shape and lenient about some details. An `options` object of
// {"type":"contains","value":["a","b"],"joinType":"and"} gives a search for both terms. Missing
// flags, a non-text value or an unknown type are errors, while a missing joinType, missing
// regexOptions or an unreadable length fall back to a default.
Result<HistoryEntry> HistoryEntry::fromJson(const QJsonObject &object)
{
    const QJsonValue caseSensitive = object.value(QStringLiteral("caseSensitive"));
    const QJsonValue negate = object.value(QStringLiteral("negate"));
    const QJsonValue options = object.value(QStringLiteral("options"));
    // A missing key yields an undefined value, which fails these tests just as a wrong type does;
    // a 1 or "true" is not taken for a flag.
    if (!caseSensitive.isBool() || !negate.isBool() || !options.isObject())
        return readError(QStringLiteral("an entry lacks caseSensitive, options or negate"));
    const QJsonObject option = options.toObject();
    const QJsonValue type = option.value(QStringLiteral("type"));
    const QJsonValue value = option.value(QStringLiteral("value"));
    if (!type.isString() || !value.isArray())
        return readError(QStringLiteral("an option lacks its type or value"));
    QStringList texts;
    for (const QJsonValue &text : value.toArray()) {
        if (!text.isString())
            return readError(QStringLiteral("an option's value holds something other than text"));
        texts << text.toString();
    }
    // For the types that hold a single value, a pattern or a length. An empty array counts as an
    // empty text here, not as an error.
    const QString firstText = texts.isEmpty() ? QString() : texts.first();

    const QString typeName = type.toString();
    std::optional<NameSearchOption> parsed;
    if (typeName == QLatin1String("contains")) {
        // Anything but "and", a missing key included, joins the terms with "or".
        const QString join = option.value(QStringLiteral("joinType")).toString();
        parsed = NameSearchOption::contains(
            texts, join == QLatin1String("and") ? BooleanOperator::and_ : BooleanOperator::or_);
    } else if (typeName == QLatin1String("startsWith")) {
        parsed = NameSearchOption::startsWith(texts);
    } else if (typeName == QLatin1String("endsWith")) {
        parsed = NameSearchOption::endsWith(texts);
    } else if (typeName == QLatin1String("is")) {
        parsed = NameSearchOption::is(texts);
    } else if (typeName == QLatin1String("matches")) {
        const QJsonValue bits = option.value(QStringLiteral("regexOptions"));
        // JSON numbers are read as doubles, so the value has to be shown to be a whole 32-bit
        // number. Missing or non-numeric options count as 0.
        const double raw = bits.isDouble() ? bits.toDouble() : 0;
        // The range is tested first because casting a double outside it to uint32_t is undefined.
        // The last test refuses fractions: 3.5 casts to 3 and differs, while 3.0 passes. Both -1
        // and 4294967296 fail on the range.
        if (raw < 0 || raw > static_cast<double>(UINT32_MAX) || raw != static_cast<uint32_t>(raw))
            return readError(QStringLiteral("unreadable regexOptions"));
        Result<SearchRegex> regex = SearchRegex::compile(firstText, static_cast<uint32_t>(raw));
        if (!regex)
            return regex.error();
        parsed = NameSearchOption::matches(std::move(*regex));
    } else if (typeName == QLatin1String("length")) {
        bool ok = false;
        const qulonglong length = firstText.toULongLong(&ok, 10);
        // Text that is not a decimal number, such as "abc", gives length 0 and keeps the entry.
        parsed = NameSearchOption::length(ok ? length : 0);
    } else {
        return readError(QStringLiteral("Unsupported type: ") + typeName);
    }
    // `parsed` is set by now, since each branch above either sets it or returns an error.
    return HistoryEntry { caseSensitive.toBool(), std::move(*parsed), negate.toBool() };
}

namespace namehistory {

QByteArray encode(const std::vector<HistoryEntry> &entries)
{
    QJsonArray array;
    for (const HistoryEntry &entry : entries)
        array.append(entry.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// All or nothing: the first bad element ends the reading and the entries before it are dropped. An
// empty array is valid and gives an empty list.
Result<std::vector<HistoryEntry>> decode(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return readError(parseError.errorString());
    if (!document.isArray())
        return readError(QStringLiteral("the value is not an array"));
    std::vector<HistoryEntry> entries;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            return readError(QStringLiteral("an entry is not an object"));
        Result<HistoryEntry> entry = HistoryEntry::fromJson(element.toObject());
        if (!entry)
            return entry.error();
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// An absent key gives an empty history without a warning. Unreadable text gives one too, with a
// warning, and stays in the settings until store or clear replaces or removes it.
std::vector<HistoryEntry> load(const UserDefaults &defaults)
{
    const std::optional<QString> stored = defaults.string(QLatin1String(kKey));
    if (!stored)
        return {};
    Result<std::vector<HistoryEntry>> entries = decode(stored->toUtf8());
    if (!entries) {
        TW_LOG_WARNING("unreadable name history. error={}", entries.error().message);
        return {};
    }
    // The move is spelled out because the list lies inside the Result; returning *entries alone
    // would copy it.
    return std::move(*entries);
}

// Replaces the whole stored list. Repeated entries are dropped here, on writing, as neither decode
// nor load looks for them.
void store(UserDefaults &defaults, const std::vector<HistoryEntry> &entries)
{
    defaults.setValue(QLatin1String(kKey), QString::fromUtf8(encode(distinct(entries))));
}

void clear(UserDefaults &defaults) { defaults.remove(QLatin1String(kKey)); }

} // namespace namehistory
} // namespace tarnwell::findwindow
