#pragma once
// The small window shown when launching ends with no window open, so the process is never
// left running invisibly; it holds the main menu. GUI thread.

#include <QMainWindow>

namespace tarnwell {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace tarnwell
