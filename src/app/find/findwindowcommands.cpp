/*
 * Starts a window's searches and carries out what its reducer asks for. A search goes from
 * ExecuteSearch to the search queue, and its batches and its end come back through the store's
 * sink, tagged with the serial by which the reducer knows them. When the reducer has written a
 * cancel or a delivery into the effects, carryOutSearchEffects acts on it and sends the matches to
 * the application store.
 */
#include "app/find/findwindowcommands.h"

#include <atomic>
#include <memory>

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include "app/find/findwindowevents.h"
#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "core/store/applicationstore.h"
#include "core/store/globalcommand.h"
#include "core/store/globalcommands.h"
#include "core/util/background.h"
#include "core/util/log.h"

namespace tarnwell::findwindow {
namespace {

// One counter for all windows, so searches of different windows differ too. It starts at 1, which
// keeps the first search apart from the default serial 0 of ActiveSearch.
std::atomic<quint64> g_nextSerial { 1 };

using Global = GlobalCommands<GlobalState>;

void fireOnApplicationStore(Global command)
{
    if (ApplicationStore *app = applicationStore())
        app->fire(std::move(command));
    else
        TW_LOG_ERROR("no application store for the search results. command={}",
            command.value().description());
}

// As describePaths writes a list of paths.
QString describeBatch(const PathBatch &batch)
{
    QStringList texts;
    texts.reserve(batch.size());
    for (qsizetype i = 0; i < batch.size(); ++i)
        texts.append(QFile::decodeName(batch.native(i).toByteArray()));
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

void carryOutSearchEffects(const Event &, const FindWindowState &state)
{
    const SearchEffects &effects = state.effects;
    if (effects.cancel)
        effects.cancel->cancel();
    if (!effects.deliver)
        return;
    // A path for each of a million matches takes a while: made on the work pool, not here.
    runInBackground([results = *effects.deliver, to = effects.deliverTo] {
        // `results` is the lambda's own copy, since the next event clears the effects while this
        // may still be running.
        const QList<Path> paths = results.paths();
        switch (to) {
        case ResultAction::newList:
            fireOnApplicationStore(Global::list(paths));
            break;
        case ResultAction::infoWindow:
            fireOnApplicationStore(Global::fileInfo(paths));
            break;
        case ResultAction::addToFrontList:
            fireOnApplicationStore(Global::addToFrontList(paths));
            break;
        }
    });
}

std::optional<Path> searchRoot(const SearchLocation &location)
{
    const auto &fileSystem = FileSystems::defaultFileSystem();
    switch (location.kind()) {
    case SearchLocation::Case::root:
        return fileSystem->rootPath();
    case SearchLocation::Case::home:
        return Path(fileSystem, QFile::encodeName(QDir::homePath()));
    case SearchLocation::Case::local:
    case SearchLocation::Case::other:
        break;
    }
    return std::nullopt;
}

QThreadPool &searchQueue()
{
    static QThreadPool *pool = [] {
        // The destructor of a QThreadPool waits for its running tasks, so a pool destroyed at exit
        // could hold the process up.
        auto *p = new QThreadPool(); // lives to the end of the process
        p->setObjectName(QStringLiteral("tarnwell-search"));
        return p;
    }();
    return *pool;
}

void ExecuteSearch::execute(const FindWindowState &state, FindWindowStore &store) const
{
    const std::optional<Path> root = searchRoot(state.location);
    if (!root)
        return;
    if (state.invalidPattern) {
        TW_LOG_INFO(
            "no search: the name pattern does not compile. error={}", *state.invalidPattern);
        return;
    }
    const quint64 serial = g_nextSerial.fetch_add(1);
    // The callbacks may outlive the window, so they capture the sink and not the store.
    const EventSink core = store.sink();
    std::shared_ptr<SearchOperation> operation = executeSearch(
        *root, state.criteria,
        [core, serial](const PathBatch &batch) {
            if (batch.isEmpty())
                return;
            TW_LOG_DEBUG("paths found: {}", describeBatch(batch));
            core.fire(SearchResultsUpdated(batch, serial));
        },
        m_environment);
    operation->setCompletionHandler([core, serial] {
        TW_LOG_DEBUG("finished search");
        core.fire(SearchCompleted(serial));
    });
    // From here on the reducer accepts this serial. Were the operation queued first, a quick
    // search could send batches that match no current search and are dropped.
    store.fire(SearchStarted(ActiveSearch { {}, operation, serial }, state.criteria));

    // The captured pointer keeps the operation alive even after the reducer has let the search go.
    runInBackground(searchQueue(), [operation] { operation->run(); });
}

} // namespace tarnwell::findwindow
