/*
 * Turns user edits in the rename dialog into store events and draws each resulting state back into
 * the controls, the preview and the Execute button. connectControls() only fires events, the store
 * reduces them, and render() shows the outcome. Disk reads run on the work pool and come back as
 * an ItemsRead event, while a shared flag tells an outdated read to stop. Execute either ends a
 * sheet with a response code or, in a window without a parent, filters the items in the background
 * and opens the confirmation, whose renames flow back through the same store.
 */
#include "app/rename/renamedialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>

#include "app/rename/renameconfirmationdialog.h"
#include "app/rename/renamepreviewmodel.h"
#include "core/fs/filesystem.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/text/localized.h"
#include "core/util/background.h"
#include "core/util/log.h"

#include "ui_RenameDialog.h"

namespace tarnwell {

namespace {

void announce(ApplicationEvents event)
{
    if (ApplicationStore *store = applicationStore())
        store->fire(std::move(event));
}

// The enum is kept as a plain int in the item data; represented() must be called with the same T
// to turn it back into the right value.
template <class T> void represent(QComboBox *popup, int index, T value)
{
    if (index < popup->count())
        popup->setItemData(index, QVariant::fromValue(int(value)));
}

template <class T> std::optional<T> represented(const QComboBox *popup)
{
    const QVariant data = popup->currentData();
    if (popup->currentIndex() < 0 || !data.isValid())
        return std::nullopt;
    return T(data.toInt());
}

// The folders among `items`; asks the disk for each one, until `stopped`.
QSet<Path> foldersAmong(const QList<Path> &items, const std::atomic<bool> &stopped)
{
    QSet<Path> folders;
    for (const Path &item : items) {
        if (stopped)
            break;
        // An item without a file system counts as no folder. After a stop the set may be partial,
        // which is why readItems() tests the flag again before it sends anything.
        if (item.fileSystem() && item.fileSystem()->isDirectory(item))
            folders.insert(item);
    }
    return folders;
}

} // namespace

RenameDialog::RenameDialog(QList<Path> items, QWidget *parent, std::shared_ptr<Executor> executor)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::RenameDialog>())
    , m_store(
          std::make_unique<RenameStore>(RenameDialogState(std::move(items)), std::move(executor)))
    , m_preview(new RenamePreviewModel(this))
{
    m_ui->setupUi(this);
    if (parent)
        setWindowModality(Qt::WindowModal);

    // Represented values of the pop-up items; a missing item is skipped. "Occurances" is
    // the control's own name, kept as it is.
    represent(m_ui->caseTransformPopup, 1, CaseFormat::lower);
    represent(m_ui->caseTransformPopup, 2, CaseFormat::upper);
    represent(m_ui->caseTransformPopup, 3, CaseFormat::title);
    represent(m_ui->replacementOccurances, 0, ReplacementMode::first);
    represent(m_ui->replacementOccurances, 1, ReplacementMode::last);
    represent(m_ui->replacementOccurances, 2, ReplacementMode::all);
    represent(m_ui->matchLocations, 0, MatchLocation::everywhere);
    represent(m_ui->matchLocations, 1, MatchLocation::beginning);
    represent(m_ui->matchLocations, 2, MatchLocation::end);

    m_ui->warningIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_ui->warningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16));
    m_ui->maxNameLengthField->setValidator(new QIntValidator(0, 9999, m_ui->maxNameLengthField));
    for (QWidget *field :
        { static_cast<QWidget *>(m_ui->prefixField), static_cast<QWidget *>(m_ui->suffixField) }) {
        QSizePolicy policy = field->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        field->setSizePolicy(policy);
    }

    QTableView *table = m_ui->previewTable;
    table->setModel(m_preview);
    table->verticalHeader()->hide();
    table->setIconSize(QSize(16, 16));
    table->horizontalHeader()->setSectionResizeMode(
        RenamePreviewModel::original, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(RenamePreviewModel::action, QHeaderView::Fixed);
    table->horizontalHeader()->resizeSection(RenamePreviewModel::action, 32);
    table->horizontalHeader()->setSectionResizeMode(
        RenamePreviewModel::updated, QHeaderView::Stretch);

    connectControls();
    connect(this, &QDialog::finished, this, [this] {
        // Work for a closed dialog would only hold the application open.
        stopBackgroundWork();
        announce(ApplicationEvents::windowClosed(this));
    });
    connect(m_preview, &QAbstractItemModel::dataChanged, this, &RenameDialog::updateExecuteButton);
    connect(m_preview, &RenamePreviewModel::computed, this, &RenameDialog::updateExecuteButton);
    // The disk is read for the items the dialog starts with and, by middleware, for the items
    // each event leaves; the redraw only shows what was read.
    readItems(m_store->state().items);
    // Typing a pattern leaves the items alone and starts no read. Renames from a confirmation
    // change their paths, so the disk is read again, which refills the entries the reducer
    // dropped.
    m_store->addMiddleware(
        [this](const Event &, const RenameDialogState &state) {
            if (state.items != m_readItems)
                readItems(state.items);
        },
        this);
    m_store->subscribe(this, [this](const RenameDialogState &state) { render(state); });
}

RenameDialog::~RenameDialog() = default;

std::shared_ptr<const RenamingStrategy> RenameDialog::strategy() const
{
    return m_store->state().strategy();
}

QList<Path> RenameDialog::itemsToRename() const { return m_store->state().items; }

// The signals used here (activated, textEdited, clicked) come from user actions and not from
// setters, so what render() writes into a control does not return as an event.
void RenameDialog::connectControls()
{
    Ui::RenameDialog &ui = *m_ui;
    const RenameStore &store = *m_store;
    // The pop-up's index is taken as the ChangeMode tag, so the order of its entries must match
    // the enum.
    connect(ui.nameModificationType, &QComboBox::activated, this, [&store](int index) {
        if (const auto mode = changeModeForTag(index))
            store.fire(NameChangeModeUpdated(*mode));
    });
    connect(ui.nameValue, &QLineEdit::textEdited, this,
        [&store](const QString &text) { store.fire(PatternUpdated(text)); });
    connect(ui.replacementValue, &QLineEdit::textEdited, this, [&store](const QString &text) {
        store.fire(
            ReplacementValueUpdated(text.isEmpty() ? std::nullopt : std::optional<QString>(text)));
    });
    connect(ui.prefixField, &QLineEdit::textEdited, this,
        [&store](const QString &text) { store.fire(PrefixChanged(true, text)); });
    connect(ui.suffixField, &QLineEdit::textEdited, this,
        [&store](const QString &text) { store.fire(SuffixChanged(true, text)); });
    // Entry 0 turns the prefix on with whatever the field still holds; another entry sends enabled
    // as false, and the state then drops the text although the hidden field keeps it.
    connect(ui.prefixPopup, &QComboBox::activated, this, [&store, &ui](int index) {
        store.fire(PrefixChanged(index == 0, ui.prefixField->text()));
    });
    connect(ui.suffixPopup, &QComboBox::activated, this, [&store, &ui](int index) {
        store.fire(SuffixChanged(index == 0, ui.suffixField->text()));
    });
    connect(ui.maxNameLengthField, &QLineEdit::textEdited, this, [&store](const QString &text) {
        // Text that is not a number counts as 0 (and so makes no rule).
        store.fire(
            MaxNameLengthUpdated(text.isEmpty() ? std::nullopt : std::optional<int>(text.toInt())));
    });
    connect(ui.shortenNamesCheckbox, &QCheckBox::clicked, this,
        [&store](bool on) { store.fire(TrimNameToggled(on)); });
    connect(ui.caseSensitiveCheckbox, &QCheckBox::clicked, this,
        [&store](bool on) { store.fire(CaseSensitivityToggled(on)); });
    connect(ui.preserveExtensionsCheckbox, &QCheckBox::clicked, this,
        [&store](bool on) { store.fire(ExtensionPreservationChanged(on)); });
    // An entry without a value is sent on as no case format, whereas the two pop-ups below ignore
    // such an entry.
    connect(ui.caseTransformPopup, &QComboBox::activated, this, [&store, &ui] {
        store.fire(CaseFormatChanged(represented<CaseFormat>(ui.caseTransformPopup)));
    });
    connect(ui.replacementOccurances, &QComboBox::activated, this, [&store, &ui] {
        if (const auto mode = represented<ReplacementMode>(ui.replacementOccurances))
            store.fire(ReplacementModeChanged(*mode));
    });
    connect(ui.matchLocations, &QComboBox::activated, this, [&store, &ui] {
        if (const auto locations = represented<MatchLocation>(ui.matchLocations))
            store.fire(MatchLocationsChanged(*locations));
    });
    connect(ui.cancelButton, &QPushButton::clicked, this, &RenameDialog::cancel);
    connect(ui.executeButton, &QPushButton::clicked, this, &RenameDialog::execute);
}

// Redraws the controls for each state, but hands the model items or entries only when they differ
// from those last shown, so a keystroke in the pattern does not set the items again.
void RenameDialog::render(const RenameDialogState &state)
{
    Ui::RenameDialog &ui = *m_ui;
    const ChangeMode mode = state.mode;
    const bool takesReplacement = mode == ChangeMode::replaceText
        || mode == ChangeMode::replaceCharacters || mode == ChangeMode::regex;
    ui.nameValue->setVisible(mode != ChangeMode::none);
    ui.replacementValue->setVisible(takesReplacement);
    ui.withLabel->setVisible(takesReplacement);
    ui.warningTextContainer->setVisible(isCharacterMode(mode));
    ui.occurancesAndLocationsContainer->setVisible(mode == ChangeMode::replaceText
        || mode == ChangeMode::deleteText || mode == ChangeMode::regex);
    if (mode == ChangeMode::regex)
        ui.matchLocations->setVisible(false);
    else if (!isCharacterMode(mode) && mode != ChangeMode::none)
        ui.matchLocations->setVisible(true);
    // Only the step from a replacement to none clears the field. When the user empties it, the
    // state also drops the replacement, but the text is already empty and nothing is touched.
    if (m_shownReplacement && !state.replacement && !ui.replacementValue->text().isEmpty()) {
        // A delete mode dropped the replacement; the field says so.
        const QSignalBlocker blocker(ui.replacementValue);
        ui.replacementValue->clear();
    }
    m_shownReplacement = state.replacement.has_value();

    ui.prefixField->setVisible(state.prefix.has_value());
    ui.suffixField->setVisible(state.suffix.has_value());
    {
        const QSignalBlocker blocker(ui.shortenNamesCheckbox);
        ui.shortenNamesCheckbox->setChecked(state.trimLength);
    }
    ui.maintainCaseCheckbox->setEnabled(mode == ChangeMode::replaceCharacters);

    // m_shownItems starts as nullopt, which differs even from an empty list, so the first draw
    // fills the model and the count in that case too.
    if (state.items != m_shownItems) {
        m_shownItems = state.items;
        m_shownEntries.reset();
        m_preview->setItems(state.items, state.folders ? &*state.folders : nullptr);
        ui.applicableCountLabel->setText(
            localized(QT_TRANSLATE_NOOP("Localizable", "Items to rename: %1"))
                .arg(state.items.size()));
    }
    // Compares the shared pointers, not the maps: each read makes a new map, so a new address
    // means new entries.
    if (state.entries && state.entries != m_shownEntries) {
        m_shownEntries = state.entries;
        m_preview->setItemsRead(state.folders.value_or(QSet<Path> {}), state.entries);
    }
    std::shared_ptr<const BasicRenamingStrategy> rule = state.strategy();
    // Set before the model receives the rule, since a signal from the model calls
    // updateExecuteButton(), which reads it.
    m_hasRule = rule != nullptr;
    m_preview->setStrategy(std::move(rule), mode != ChangeMode::regex);
    updateExecuteButton();
}

void RenameDialog::updateExecuteButton()
{
    // While names are still being worked out the rule may yet change one.
    const bool changes = m_preview->isComputing() || m_preview->changesAnyName();
    m_ui->executeButton->setEnabled(changes && m_hasRule);
}

void RenameDialog::readItems(const QList<Path> &items)
{
    m_readItems = items;
    *m_stopReading = true;
    // Each read gets a flag of its own. Reusing the old one would set it back to false and let the
    // outdated read carry on.
    m_stopReading = std::make_shared<std::atomic<bool>>(false);
    // The job holds the store's sink, a copy of the items and its flag, but not `this`, so it does
    // not touch the dialog from the work pool.
    runInBackground([sink = m_store->sink(), items, stopped = m_stopReading] {
        QSet<Path> folders = foldersAmong(items, *stopped);
        auto entries = std::make_shared<const FolderEntriesMap>(readFolderEntries(items, *stopped));
        // A stopped read may be incomplete, so it sends nothing. If the items change after this
        // test, the reducer still compares them and drops the result.
        if (!*stopped)
            sink.fire(ItemsRead(items, std::move(folders), std::move(entries)));
    });
}

void RenameDialog::stopBackgroundWork()
{
    *m_stopReading = true;
    m_preview->stop();
}

void RenameDialog::execute()
{
    const std::shared_ptr<const RenamingStrategy> rule = strategy();
    if (!rule)
        return;
    if (parentWidget()) {
        done(kContinue);
        return;
    }
    if (m_confirmation)
        return;
    // Only the items whose name the rule changes go to the confirmation.
    QPointer<RenameDialog> self(this);
    // Items and rule are taken now and travel with the job, so edits made while it runs do not
    // change what this Execute confirms.
    const QList<Path> items = itemsToRename();
    runInBackground([self, items, rule] {
        QList<Path> kept = RenameConfirmationDialog::itemsChangedBy(*rule, items);
        // `self` is tested back on the GUI thread, where the dialog is also destroyed, so it
        // cannot vanish between the test and the call.
        runOnMainThread([self, kept = std::move(kept), rule] {
            if (self)
                self->openConfirmation(kept, rule);
        });
    });
}

void RenameDialog::openConfirmation(QList<Path> items, std::shared_ptr<const RenamingStrategy> rule)
{
    // Two quick presses of Execute can start two jobs, because m_confirmation is set only below;
    // the second to arrive while the sheet is open stops here. So does a job whose dialog was
    // closed or hidden meanwhile.
    if (m_confirmation || !isVisible())
        return;
    auto *confirmation = new RenameConfirmationDialog(std::move(items), std::move(rule), this);
    confirmation->setWindowModality(Qt::WindowModal);
    m_confirmation = confirmation;
    connect(confirmation, &QDialog::finished, this, [this, confirmation] {
        const PathMap renamed = confirmation->results();
        if (!renamed.isEmpty()) {
            const ApplicationEvents event = ApplicationEvents::itemsRenamed(renamed);
            m_store->fire(event);
            announce(event);
        }
        // The sheet may outlive this handler, and a QPointer clears itself only on deletion, so it
        // is cleared by hand; otherwise the next Execute would return early.
        m_confirmation.clear();
        // Kept alive by the application state when it was announced; else by nobody.
        if (!applicationStore())
            confirmation->deleteLater();
    });
    confirmation->open();
    Q_EMIT confirmationOpened(confirmation);
}

void RenameDialog::cancel() { done(kCancel); }

// QDialog calls this on Escape and when the window is closed. Like the buttons of a sheet it ends
// in done(), which emits finished, so the handler connected in the constructor runs on these paths
// too.
void RenameDialog::reject() { cancel(); }

void RenameDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_announced) {
        m_announced = true;
        announce(ApplicationEvents::windowOpened(this));
    }
}

} // namespace tarnwell
