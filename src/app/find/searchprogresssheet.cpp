/*
 * Wires the form's two buttons to the sheet's signals and hands out its widgets for the owner to
 * fill; it neither searches nor closes itself.
 */
#include "app/find/searchprogresssheet.h"

#include <QPushButton>

#include "ui_SearchProgressSheet.h"

namespace tarnwell::findwindow {

SearchProgressSheet::SearchProgressSheet(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::SearchProgressSheet>())
{
    m_ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    connect(m_ui->showResultsButton, &QPushButton::clicked, this,
        &SearchProgressSheet::showResultsRequested);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &SearchProgressSheet::cancelRequested);
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
SearchProgressSheet::~SearchProgressSheet() = default;

QLabel *SearchProgressSheet::progressSearchLocation() const { return m_ui->progressSearchLocation; }
QLabel *SearchProgressSheet::progressItemsFoundLabel() const
{
    return m_ui->progressItemsFoundLabel;
}
QPushButton *SearchProgressSheet::showResultsButton() const { return m_ui->showResultsButton; }
QPushButton *SearchProgressSheet::cancelButton() const { return m_ui->cancelButton; }

// QDialog::reject() is not called, so the sheet stays open and emits no rejected() of its own.
void SearchProgressSheet::reject()
{
    // Escape and the window's close button stop the search like Cancel; the window ends
    // the sheet.
    Q_EMIT cancelRequested();
}

} // namespace tarnwell::findwindow
