#pragma once
// The sheet a find window shows while it searches: where it searches, a busy indicator, the
// number of matches so far, and the buttons that stop the search with or without its
// results. Window-modal on the find window, shown with open(); Escape counts as Cancel. The
// sheet only reports the buttons; the window decides what they do and ends the sheet.
// GUI thread.

#include <memory>

#include <QDialog>

class QLabel;
class QPushButton;

namespace Ui {
class SearchProgressSheet;
}

namespace tarnwell::findwindow {

class SearchProgressSheet final : public QDialog {
    Q_OBJECT
public:
    explicit SearchProgressSheet(QWidget *parent = nullptr);
    ~SearchProgressSheet() override;

    QLabel *progressSearchLocation() const;
    QLabel *progressItemsFoundLabel() const;
    QPushButton *showResultsButton() const;
    QPushButton *cancelButton() const;

    void reject() override;

Q_SIGNALS:
    void showResultsRequested();
    void cancelRequested();

private:
    std::unique_ptr<Ui::SearchProgressSheet> m_ui;
};

} // namespace tarnwell::findwindow
