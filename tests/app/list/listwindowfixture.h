#pragma once
// A list window over a temporary folder holding the files "a", "b" and "c", with its own
// store and the application store run by hand, a recorder for the global commands, and
// the application events it announces. Row details are read at once.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStringList>
#include <QTreeView>

#include "app/list/listwindow.h"
#include "app/list/listwindowevents.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "support/recordingcommands.h"
#include "support/tempdir.h"

namespace tarnwell::listwindow {

inline void runAtOnce(std::function<void()> task) { task(); }

class ListWindowTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        for (const char *name : { "a", "b", "c" })
            createFile(name);
        publishApplicationStore(&appStore);
        appStore.addMiddleware([this](const Event &event, const GlobalState &) {
            if (const auto *e = event.as<ApplicationEvents>())
                announced.push_back(e->kind());
        });
        // Tests of the first-row selection set it themselves.
        ListWindow::setInitialLoad(false);
        window = new ListWindow(std::make_shared<ListWindowDataSource2>(runAtOnce), executor);
    }
    void TearDown() override
    {
        drain();
        delete window.data();
        publishApplicationStore(nullptr);
        ListWindow::setInitialLoad(false);
        TempDir::TearDown();
    }
    void drain()
    {
        // The two stores feed each other; run both until neither has work.
        for (int i = 0; i < 4; ++i) {
            appExecutor->drain();
            executor->drain();
        }
    }
    void open(const QList<Path> &items)
    {
        if (!items.isEmpty())
            window->core().fire(ItemsAddedEvent(items));
        window->showWindow();
        drain();
    }
    QStringList rowNames() const
    {
        QStringList names;
        const QAbstractItemModel *model = window->outlineView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, ListWindowDataSource2::nameColumn).data().toString());
        return names;
    }
    void selectRows(std::initializer_list<int> rows)
    {
        QTreeView *view = window->outlineView();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        drain();
    }

    std::shared_ptr<ManualExecutor> appExecutor = std::make_shared<ManualExecutor>();
    ApplicationStore appStore { GlobalState(), appExecutor };
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::vector<ApplicationEvents::Case> announced;
    test::ScopedRecordingCommands recorder;
    QPointer<ListWindow> window;
};

} // namespace tarnwell::listwindow
