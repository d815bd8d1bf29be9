#include "app/list/listdetailspane.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include "app/list/listwindowdatasource2.h"
#include "core/fs/filesystem.h"
#include "core/fs/files.h"
#include "core/fs/sizewalks.h"
#include "core/text/dates.h"
#include "core/text/localized.h"
#include "core/text/sizetext.h"
#include "core/util/background.h"
#include "core/fs/knownsizes.h"
#include "ui_ListWindow.h"

namespace tarnwell::listwindow {
namespace {

enum DetailsPage { emptyListPage = 0, singleItemPage = 1, multipleItemsPage = 2 };

// Sizes as the details pane shows them; the raw count stays in the label's "value".
void setByteCount(QLabel *label, int64_t bytes, bool incomplete = false)
{
    label->setProperty("value", qlonglong(bytes));
    const QString text = bytes < 0
        ? localized(QT_TRANSLATE_NOOP("Localizable", "Unknown File Size"))
        : localized(bytes == 1 ? QT_TRANSLATE_NOOP("Localizable", "%1 (%2 byte)")
                               : QT_TRANSLATE_NOOP("Localizable", "%1 (%2 bytes)"))
              .arg(toSizeRepresentation(bytes), decimalText(bytes));
    label->setText(
        incomplete && bytes >= 0 ? text + QLatin1Char(' ') + incompleteSizeNote() : text);
}

// The narrow pane may wrap the text only before a parenthesis, never inside a phrase such as
// "2 folders".
QString keepPhrasesTogether(QString text)
{
    text.replace(QLatin1Char(' '), QChar::Nbsp);
    return text.replace(QString(QChar::Nbsp) + QLatin1Char('('), QStringLiteral(" ("));
}

void setDate(QLabel *label, const std::optional<Timestamp> &date)
{
    label->setProperty("value", date ? QVariant::fromValue(*date) : QVariant());
    label->setText(date ? dates::string(*date) : QString());
}

// A count in the locale's style.
QString countText(qlonglong count) { return QLocale().toString(count); }

} // namespace

ListDetailsPane::ListDetailsPane(Ui::ListWindow &ui, QObject *parent)
    : QObject(parent)
    , m_ui(ui)
{ }

ListDetailsPane::~ListDetailsPane() { stopWalks(); }

void ListDetailsPane::stopWalks() { stopSizeWalk(); }

void ListDetailsPane::showEmptyList()
{
    m_pending = false;
    stopSizeWalk();
    m_ui.detailsTabView->setCurrentIndex(emptyListPage);
}

bool ListDetailsPane::draw(const SelectionSummary &selected, const ListWindowDataSource2 &model)
{
    m_pending = false;
    if (selected.count == 1) {
        if (const PathListItem *item = model.itemAt(selected.only)) {
            drawSingleItem(*item, selected.only, model);
            return true;
        }
    }
    stopSizeWalk();
    m_ui.detailsTabView->setCurrentIndex(multipleItemsPage);
    m_ui.selectedItemsCountLabel->setText(
        localized(QT_TRANSLATE_NOOP("Localizable", "Items selected: %1"))
            .arg(countText(selected.count)));
    m_ui.multipleSelectionInfoButton->setEnabled(selected.count > 0);
    return false;
}

void ListDetailsPane::drawSingleItem(
    const PathListItem &item, const QModelIndex &index, const ListWindowDataSource2 &model)
{
    const Path &path = item.source();
    m_ui.detailsTabView->setCurrentIndex(singleItemPage);
    const QIcon icon = index.siblingAtColumn(ListWindowDataSource2::iconColumn)
                           .data(Qt::DecorationRole)
                           .value<QIcon>();
    m_ui.selectedItemIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(64, 64));
    m_ui.selectedItemName->setText(item.name());

    // Until the row's details arrive it is drawn without them, then again.
    m_pending = !item.hasDetails();
    const PathListItem::Details &details = item.details();
    const QString kind = model.texts().kind(details.kind);
    m_ui.selectedItemKind->setText(m_pending ? QString()
            : !kind.isEmpty()                ? kind
                              : localized(QT_TRANSLATE_NOOP("Localizable", "Unknown File Type")));
    if (item.isExpandable()) {
        drawFolderSize(path);
    } else {
        stopSizeWalk();
        setByteCount(m_ui.selectedItemSize, item.details().byteCount);
        m_ui.selectedItemSizePart2->clear();
    }

    if (m_pending || details.datesRead) {
        setDate(m_ui.selectedItemCreationDate, details.creationDate());
        setDate(m_ui.selectedItemModifiedDate, details.lastModifiedDate());
    } else {
        for (QLabel *field : { m_ui.selectedItemCreationDate, m_ui.selectedItemModifiedDate }) {
            field->setProperty("value", QVariant());
            field->setText(localized(QT_TRANSLATE_NOOP("Localizable", "Unknown")));
        }
    }
}

void ListDetailsPane::stopSizeWalk()
{
    // A count under way finds a newer generation and leaves the fields alone; the pane waits
    // for the folder's walk no more, which stops it unless another window still waits.
    m_sizeWalk.reset();
    ++m_sizeGeneration;
    m_walks.stop();
    m_counting.request_stop();
}

void ListDetailsPane::drawFolderSize(const Path &folder)
{
    // The size known to the info windows shows at once; the counts are always walked.
    const std::optional<FileSize> known = knownSizes().value(folder);
    // The walks of this folder, under way or done, answer this redraw too.
    if (m_sizeWalk == folder) {
        if (known)
            setByteCount(m_ui.selectedItemSize, known->actual, known->incomplete);
        return;
    }
    stopSizeWalk();
    if (known) {
        setByteCount(m_ui.selectedItemSize, known->actual, known->incomplete);
    } else {
        m_ui.selectedItemSize->setProperty("value", QVariant());
        m_ui.selectedItemSize->setText(
            localized(QT_TRANSLATE_NOOP("Localizable", "Calculating size...")));
    }
    m_ui.selectedItemSizePart2->clear();
    m_sizeWalk = folder;
    const quint64 generation = m_sizeGeneration;
    m_counting = std::stop_source();
    QPointer<ListDetailsPane> self(this);
    // The size is the folder's one walk, joined by every window that shows it.
    if (!known) {
        SizeWalks::shared().measure(
            folder, m_walks.token(), [self, generation](const FileSize &size) {
                if (self && self->m_sizeGeneration == generation)
                    setByteCount(self->m_ui.selectedItemSize, size.actual, size.incomplete);
            });
    }
    runInBackground(walkPool(), [self, folder, generation, counting = m_counting.get_token()] {
        const auto counts = Files::countContents(folder, true, counting);
        if (!counts)
            return;
        runOnMainThread([self, counts, generation] {
            // Dropped when the pane has moved on to another item since.
            if (!self || self->m_sizeGeneration != generation)
                return;
            self->m_ui.selectedItemSizePart2->setText(
                keepPhrasesTogether(localized(
                    QT_TRANSLATE_NOOP("Localizable", "for %1 items (%2 files and %3 folders)"))
                                        .arg(countText(counts->files + counts->folders),
                                            countText(counts->files), countText(counts->folders))));
        });
    });
}

} // namespace tarnwell::listwindow
