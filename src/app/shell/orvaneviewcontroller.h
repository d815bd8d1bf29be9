#pragma once
// The base of a controller that owns one view: view() gives the widget it was handed and
// nothing more, and viewDidLoad() is the place for work once the view's controls exist (the
// base does nothing there). `initialized` starts false and is for the subclass to use.
// GUI thread.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tarnwell {

class OrvaneViewController : public QObject {
    Q_OBJECT
public:
    explicit OrvaneViewController(QObject *parent = nullptr)
        : QObject(parent)
    { }

    QWidget *view() const { return m_view.data(); }
    void setView(QWidget *view) { m_view = view; }

    virtual void viewDidLoad() { }

protected:
    bool initialized = false;

private:
    QPointer<QWidget> m_view;
};

} // namespace tarnwell
