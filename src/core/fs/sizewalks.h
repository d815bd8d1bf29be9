#pragma once
// Where folder sizes are walked: on the walk pool, apart from the work pool that runs the
// windows' commands, so a command never waits behind a walk. There is one walk per folder
// at a time: whoever asks for a folder already being walked joins that walk. A walk goes on
// while someone still waits for it; once every asker's stop token has been requested it
// stops (or, still queued, never starts). A size walked to its end goes into knownSizes and
// reaches every asker still waiting, on the GUI thread; a stopped walk gives nothing.
// Any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <unordered_map>

#include "core/fs/filetypes.h"
#include "core/fs/path.h"

class QThreadPool;

namespace tarnwell {

class SizeWalks {
public:
    // Walks one folder; ends early with any value once `stop` is requested.
    using Measure = std::function<FileSize(const Path &folder, std::stop_token stop)>;
    using Done = std::function<void(const FileSize &size)>;

    // The folder's basicAttributes()->totalSize(), walked on `pool`.
    static Measure totalSize();

    SizeWalks(QThreadPool &pool, Measure measure = totalSize());
    // Stops every walk and waits for the pool.
    ~SizeWalks();
    SizeWalks(const SizeWalks &) = delete;
    SizeWalks &operator=(const SizeWalks &) = delete;

    // The program's: on walkPool(), with the folder's own totalSize().
    static SizeWalks &shared();

    // Walks `folder`, or joins the walk of it under way. `done` gets the size on the GUI
    // thread, unless `stop` has been requested by then. Nothing happens for a `stop`
    // requested already, or once stopAll() has been called.
    void measure(const Path &folder, std::stop_token stop, Done done);

    // Stops every walk and starts no more: the end of the process.
    void stopAll();
    // The folders being walked or waiting for a thread.
    size_t walking() const;

private:
    struct Walk;
    struct Asker;
    void start(const std::shared_ptr<Walk> &walk);
    void run(const std::shared_ptr<Walk> &walk);
    void leave(const std::weak_ptr<Walk> &walk, Asker *asker);

    QThreadPool &m_pool;
    Measure m_measure;
    mutable std::mutex m_lock;
    std::unordered_map<Path, std::shared_ptr<Walk>> m_walks;
    bool m_stopped = false;
};

// Stops the walks and waits until no work of the program's pools runs any more. At the end
// of the process, before the application object and the globals go, which work still
// running would use after their destruction. GUI thread.
void finishBackgroundWork();

} // namespace tarnwell
