/*
 * Runs the search window around a store of its own: the criterion rows and pop-ups fire events
 * into it, and redraw() turns each new state into button, error label and progress sheet. The
 * constructor only builds and connects the controls; windowDidLoad() creates the store, so
 * handlers that can run earlier check m_core first. A search starts in doSearching() and ends
 * through SearchTerminated, fired by the sheet's buttons, by the result limit or by closing the
 * window. The serial of the last ended search keeps late redraws from bringing its sheet back.
 */
#include "app/find/findwindow.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include "app/find/extensionrow.h"
#include "app/find/findwindowevents.h"
#include "app/find/itemtyperow.h"
#include "app/find/namerow.h"
#include "app/find/packageandvisibilityrow.h"
#include "app/find/searchprogresssheet.h"
#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "core/store/activewindows.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/store/sharedevents.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "core/util/log.h"
#include "ui_FindWindow.h"

namespace tarnwell::findwindow {
namespace {

// Item data from a pop-up's "itemTags" property, one tag an item.
void applyTags(QComboBox *popup)
{
    // Tags and items are matched by position, and the shorter list sets the end; an item left
    // without a tag reads as -1 in tagAt().
    const QStringList tags = popup->property("itemTags").toStringList();
    for (int i = 0; i < popup->count() && i < tags.size(); ++i)
        popup->setItemData(i, tags.at(i).toInt(), FindWindow::kTagRole);
}

int tagAt(const QComboBox *popup, int index)
{
    bool ok = false;
    // An index outside the pop-up gives an invalid value, so it ends as -1 just like an item
    // without a tag.
    const int tag = popup->itemData(index, FindWindow::kTagRole).toInt(&ok);
    return ok ? tag : -1;
}

QString homeFolderName() { return QDir(QDir::homePath()).dirName(); }

QString rootVolumeName()
{
    // An unnamed root volume gives an empty string, which the callers replace with a text of their
    // own.
    const auto &fileSystem = FileSystems::defaultFileSystem();
    return fileSystem->volumeName(fileSystem->rootPath()).value_or(QString());
}

} // namespace

FindWindow::FindWindow()
    : FindWindow(Environment {})
{ }

FindWindow::FindWindow(Environment environment, QWidget *parent)
    : ControllerWindow(parent)
    , m_ui(std::make_unique<Ui::FindWindow>())
    , m_environment(std::move(environment))
{
    m_ui->setupUi(this);
    installMenuBar();

    // The rows receive controls that setupUi() has just made, so they must come after it. They
    // have no event sink until windowDidLoad() sets one.
    m_nameRow
        = new NameRow({ m_ui->nameEnabledCheckbox, m_ui->searchTypePopup, m_ui->valueTextField,
                          m_ui->caseSensitiveCheckbox, m_ui->historyButton },
            m_environment.settings, this);
    m_extensionRow = new ExtensionRow(
        { m_ui->extensionEnabledCheckbox, m_ui->extensionTypePopup, m_ui->extensionValueField },
        this);
    m_packageRow = new PackageAndVisibilityRow(
        { m_ui->visibilityEnabledCheckbox, m_ui->packageEnabledCheckbox, m_ui->visibilityPopup },
        this);
    m_itemTypeRow = new ItemTypeRow(
        { m_ui->itemTypeEnabledCheckbox, m_ui->itemTypePopup,
            m_ui->packageRequirementEnabledCheckbox, m_ui->packageRequirementPopup },
        this);

    m_sheet = new SearchProgressSheet(this);
    connect(m_sheet, &SearchProgressSheet::showResultsRequested, this, &FindWindow::showResults);
    connect(m_sheet, &SearchProgressSheet::cancelRequested, this, &FindWindow::cancelSearch);
    // Emitted however the sheet closes, including by the Escape key, so the flag cannot stay set
    // over a closed sheet.
    connect(m_sheet, &QDialog::finished, this, [this] { m_progressShowing = false; });

    m_locationGroup = new QButtonGroup(this);
    // Each button's "segment" property becomes its id in the group, and that id is what idClicked
    // passes to onSearchLocationChanged().
    for (QAbstractButton *segment : { static_cast<QAbstractButton *>(m_ui->localSegment),
             static_cast<QAbstractButton *>(m_ui->rootSegment),
             static_cast<QAbstractButton *>(m_ui->homeSegment) })
        m_locationGroup->addButton(segment, segment->property("segment").toInt());
    m_locationGroup->setExclusive(true);
    // Checking a button from code does not emit idClicked, so no location event comes from this
    // line.
    m_ui->rootSegment->setChecked(true);
    connect(m_locationGroup, &QButtonGroup::idClicked, this, &FindWindow::onSearchLocationChanged);

    applyTags(m_ui->resultActionPopup);
    applyTags(m_ui->resultLimitPopup);
    connect(m_ui->resultActionPopup, &QComboBox::activated, this, &FindWindow::changeDestination);
    connect(m_ui->resultLimitPopup, &QComboBox::activated, this, &FindWindow::resultSetSizeUpdated);
    connect(m_ui->searchButton, &QPushButton::clicked, this, &FindWindow::doSearching);
}

FindWindow::~FindWindow()
{
    // Covers a window that is destroyed without having been closed. After windowWillClose() the
    // disconnect list is already empty and the loop does nothing.
    stopSearch();
    for (const auto &disconnect : m_middlewareDisconnects)
        disconnect();
}

QPushButton *FindWindow::searchButton() const { return m_ui->searchButton; }
QComboBox *FindWindow::resultActionPopup() const { return m_ui->resultActionPopup; }
QComboBox *FindWindow::resultLimitPopup() const { return m_ui->resultLimitPopup; }
QAbstractButton *FindWindow::locationSegment(int segment) const
{
    return m_locationGroup->button(segment);
}

void FindWindow::windowDidLoad()
{
    ApplicationStore *app = applicationStore();
    if (app) {
        app->fire(ApplicationEvents::windowOpened(this));
        app->subscribe(m_ui->resultActionPopup,
            [this](const GlobalState &state) { updateFrontListItem(state); });
    } else {
        TW_LOG_ERROR("find window loaded without an application store");
    }

    // Without a volume name the segment keeps the text from the form.
    if (const QString volume = rootVolumeName(); !volume.isEmpty())
        m_ui->rootSegment->setText(plaintext::menuText(volume));
    m_ui->homeSegment->setText(plaintext::menuText(homeFolderName()));

    // From here on the handlers have a store to fire into; before this line they return without
    // effect.
    m_core = std::make_unique<FindWindowStore>(FindWindowState(), m_environment.executor);
    m_core->addMiddleware(carryOutSearchEffects);
    m_core->addMiddleware([row = m_nameRow](const Event &event,
                              const FindWindowState &state) { row->middleware(event, state); },
        m_nameRow);
    // All four rows fire into the same store, so each event changes one common state and leads to
    // one redraw path.
    const EventSink sink = m_core->sink();
    m_nameRow->setReactor(sink);
    m_extensionRow->setReactor(sink);
    m_packageRow->setReactor(sink);
    m_itemTypeRow->setReactor(sink);
    m_core->subscribe(this, [this](const FindWindowState &state) { redraw(state); });
    m_middlewareDisconnects.push_back(
        m_core->addMiddleware([row = m_itemTypeRow](const Event &event,
                                  const FindWindowState &state) { row->middleware(event, state); },
            m_itemTypeRow));
    // Fired last, when middleware, row sinks and the redraw subscription are in place, so that
    // none of them misses it.
    m_core->fire(WindowEvents::loaded());
}

void FindWindow::windowWillClose()
{
    // Nobody is left to see the results of a search under way.
    stopSearch();
    if (ApplicationStore *app = applicationStore())
        app->fire(ApplicationEvents::windowClosed(this));
    for (const auto &disconnect : m_middlewareDisconnects)
        disconnect();
    m_middlewareDisconnects.clear();
}

void FindWindow::stopSearch()
{
    if (!m_core)
        return;
    // The task is cancelled while the state still holds the search, since the event below may
    // clear it. The event is fired even when no search is running.
    if (const auto &search = m_core->state().currentSearch; search && search->task)
        search->task->cancel();
    m_core->fire(SearchTerminated(false));
}

void FindWindow::redraw(const FindWindowState &state)
{
    m_ui->searchButton->setEnabled(state.location.isSearchable() && !state.invalidPattern);
    showPatternError(state.invalidPattern);
    // No search in the state means no sheet, whichever way the search ended; clearing the flag
    // lets the next one open it again.
    if (!state.currentSearch) {
        endSheet();
        m_progressShowing = false;
        return;
    }
    const quint64 serial = state.currentSearch->serial;
    // Opens the sheet once for each search. If search 4 was ended, redraws that still carry serial
    // 4 leave the sheet closed, while serial 5 opens it again.
    if (!m_progressShowing && serial != m_endedSerial) {
        QString location;
        // Only the home folder is named by itself; other locations show the root volume's name, or
        // "Unknown" if it has none.
        if (state.location.kind() == SearchLocation::Case::home) {
            location = homeFolderName();
        } else {
            location = rootVolumeName();
            if (location.isEmpty())
                location = localized(QT_TRANSLATE_NOOP("Localizable", "Unknown"));
        }
        m_sheet->progressSearchLocation()->setText(
            localized(QT_TRANSLATE_NOOP("Localizable", "Searching")) + QStringLiteral(" \"")
            + location + QLatin1Char('"'));
        m_progressShowing = true;
        // Over the middle of the window, like a sheet, also where no window manager places it.
        m_sheet->adjustSize();
        m_sheet->move(geometry().center() - m_sheet->rect().center());
        m_sheet->open();
        m_sheet->raise();
    }
    const qsizetype found = state.currentSearch->results.size();
    m_sheet->progressItemsFoundLabel()->setText(
        localized(QT_TRANSLATE_NOOP("Localizable", "Matches Found:")) + QLatin1Char(' ')
        + QString::number(found));
    // Comparing with >= also catches a count that jumps past the limit, say from 90 to 120 with a
    // limit of 100. Without a limit the search runs on. The serial check keeps a search that has
    // been ended from being ended again by a later redraw.
    if (state.maxResults && found >= *state.maxResults && serial != m_endedSerial) {
        m_core->fire(SearchTerminated(true));
        endSheet();
    }
}

// Called on each redraw, so a missing reason has to undo everything an earlier one set: text,
// colour, frame and tooltip.
void FindWindow::showPatternError(const std::optional<QString> &reason)
{
    QLabel *label = m_ui->patternErrorLabel;
    label->setVisible(reason.has_value());
    label->setText(reason ? localized(QT_TRANSLATE_NOOP("Localizable", "The pattern is not valid:"))
                + QLatin1Char(' ') + *reason
                          : QString());
    // The warning colour on the label and the field's frame, as other invalid input shows.
    label->setStyleSheet(reason ? QStringLiteral("color: #d03a2f;") : QString());
    // Style sheets write the "::" of a class name as "--". Naming the class keeps the border on
    // the field itself instead of passing it to child widgets.
    m_ui->valueTextField->setStyleSheet(reason
            ? QStringLiteral("tarnwell--findwindow--ValueTextField { border: 1px solid #d03a2f; }")
            : QString());
    m_ui->valueTextField->setToolTip(reason ? label->text() : QString());
}

void FindWindow::endSheet()
{
    // The serial is noted before the sheet closes, because done() emits finished, which clears
    // m_progressShowing; without the serial, a redraw with the same search would then open the
    // sheet again.
    if (m_core && m_core->state().currentSearch)
        m_endedSerial = m_core->state().currentSearch->serial;
    if (m_sheet->isVisible())
        m_sheet->done(QDialog::Rejected);
}

// Offers "add to front list" only while a list window is open. The entry is found by its tag, so
// its position in the pop-up may change.
void FindWindow::updateFrontListItem(const GlobalState &state)
{
    QComboBox *popup = m_ui->resultActionPopup;
    int index = -1;
    for (int i = 0; i < popup->count(); ++i) {
        if (tagAt(popup, i) == rawValue(ResultAction::addToFrontList))
            index = i;
    }
    // QComboBox cannot disable a single entry, so this goes through its item model; with another
    // kind of model or no such entry nothing is changed.
    auto *model = qobject_cast<QStandardItemModel *>(popup->model());
    QStandardItem *item = model && index >= 0 ? model->item(index) : nullptr;
    if (!item)
        return;
    if (state.activeWindows.containsKind(WindowKind::list)) {
        item->setEnabled(true);
        return;
    }
    // Disabling an entry does not deselect it, so the pop-up first moves to its first entry. The
    // blocker keeps the pop-up's own signals quiet meanwhile.
    if (popup->currentIndex() == index) {
        const QSignalBlocker blocker(popup);
        popup->setCurrentIndex(0);
    }
    item->setEnabled(false);
}

void FindWindow::doSearching()
{
    if (!m_core)
        return;
    // Criteria still waiting for a pause in typing go in first.
    m_nameRow->flush();
    m_extensionRow->flush();
    m_core->fire(ExecuteSearch(m_environment.search));
}

void FindWindow::showResults()
{
    // The event goes first and the sheet closes after it. Passing true here, as at the result
    // limit, differs from the false of cancelSearch() and stopSearch().
    if (m_core)
        m_core->fire(SearchTerminated(true));
    endSheet();
}

void FindWindow::cancelSearch()
{
    if (m_core)
        m_core->fire(SearchTerminated(false));
    endSheet();
}

void FindWindow::changeDestination(int index)
{
    const std::optional<ResultAction> action
        = resultActionFromTag(tagAt(m_ui->resultActionPopup, index));
    // An entry whose tag matches no action is ignored and the earlier choice stays in the store.
    if (action && m_core)
        m_core->fire(ResultActionUpdated(*action));
}

void FindWindow::resultSetSizeUpdated(int index)
{
    if (!m_core)
        return;
    const int tag = tagAt(m_ui->resultLimitPopup, index);
    // A tag of 100 sets a limit of 100; zero, a negative tag or a missing one (-1) removes the
    // limit.
    m_core->fire(MaxResultsUpdated(tag > 0 ? std::optional<int>(tag) : std::nullopt));
}

std::optional<SearchLocation> FindWindow::locationOfSegment(int segment)
{
    switch (segment) {
    case 1:
        return SearchLocation::root();
    case 2:
        return SearchLocation::home();
    // Segment 3 has no location of its own, so onSearchLocationChanged() fires nothing for it; ids
    // other than 1 to 3 mean the local location.
    case 3:
        return std::nullopt;
    default:
        return SearchLocation::local();
    }
}

void FindWindow::onSearchLocationChanged(int segment)
{
    if (const auto location = locationOfSegment(segment); location && m_core)
        m_core->fire(SearchLocationUpdated(*location));
}

} // namespace tarnwell::findwindow
