#pragma once
// The order of the application's windows, front first. Qt reports no front-to-back order,
// so the tracker watches the application's events and moves a window to the front when it
// is shown or activated; windows it has not seen yet follow behind, and hidden windows are
// left out. A window's controller is the object set with setController(), else the window
// itself. The application delegate makes the tracker at start-up (instance()) so that it
// sees every window from the first. GUI thread.

#include <typeinfo>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tarnwell {

class WindowTracker final : public QObject {
    Q_OBJECT
public:
    // The process's tracker, watching the application from the first call.
    static WindowTracker &instance();

    // The visible top-level windows, most recently shown or activated first.
    QList<QWidget *> windowsFrontToBack() const;

    static void setController(QWidget *window, QObject *controller);
    static QObject *controller(const QWidget *window);

    // The controller of the front-most window whose controller's class is exactly T (not a
    // subclass of it); null when there is none.
    template <class T> T *frontController() const
    {
        for (QWidget *window : windowsFrontToBack()) {
            QObject *candidate = controller(window);
            if (candidate && typeid(*candidate) == typeid(T))
                return static_cast<T *>(candidate);
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowTracker(QObject *parent);
    void bringToFront(QWidget *window);

    QList<QPointer<QWidget>> m_order; // front first
};

} // namespace tarnwell
