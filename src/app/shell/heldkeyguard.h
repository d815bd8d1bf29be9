#pragma once
// Keeps keys that were held when items were opened at launch from typing into the window
// they open: while such a key stays down, its auto-repeated presses and releases reach no
// widget and trigger no shortcut. Whether a key is still down is asked of the keyboard
// itself, since Qt cannot always tell a repeat from a release. A key is let go at its real
// release (swallowed too, as its press went elsewhere), or, when it was released while
// another program had the keyboard, once this application is active again; with no key
// left, the guard leaves the application's events alone. Keys are named by their native
// scan codes (X11 key codes). GUI thread.

#include <functional>

#include <QList>
#include <QObject>
#include <QSet>

namespace tarnwell {

class HeldKeyGuard final : public QObject {
    Q_OBJECT
public:
    using IsDown = std::function<bool(quint32 nativeScanCode)>;

    // Watches the application's events until every key is let go.
    HeldKeyGuard(const QList<quint32> &nativeScanCodes, IsDown isDown, QObject *parent = nullptr);
    ~HeldKeyGuard() override;

    bool isGuarding() const { return !m_keys.isEmpty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void letGo(quint32 code);
    void letGoOfReleasedKeys();

    QSet<quint32> m_keys;
    IsDown m_isDown;
};

} // namespace tarnwell
