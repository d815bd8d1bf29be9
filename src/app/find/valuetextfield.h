#pragma once
// The name row's value field: one term per line (Return starts a new term, Tab moves on).
// With a validator set, an edit that leaves text the validator does not accept beeps and is
// undone, so the field only ever holds acceptable text. textEdited() reports the user's
// edits only, never setText(). GUI thread.

#include <QPlainTextEdit>
#include <QPointer>
#include <QValidator>

namespace tarnwell::findwindow {

class ValueTextField final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ValueTextField(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);

    // Not owned; null removes it.
    void setValidator(const QValidator *validator);
    const QValidator *validator() const { return m_validator.data(); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void textEdited();

private:
    void onContentsChanged();

    QPointer<const QValidator> m_validator;
    QString m_accepted;
    int m_acceptedCursor = 0;
    bool m_settingText = false;
};

// Accepts an empty text or a base-10 unsigned integer; anything else is refused (the field
// beeps).
class RestrictiveIntegerFormatter final : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    static bool isPartialStringValid(const QString &text);
};

} // namespace tarnwell::findwindow
