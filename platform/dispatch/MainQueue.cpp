#include "dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include "base/Log.h"
#include "dispatch/CurrentQueueScope.h"

namespace dispatch {

namespace {

// Receives the wake-ups on the main thread. Never deleted, so a wake-up posted
// while the application object goes away never reaches a dead object.
QObject* waker = nullptr;

void postWake()
{
    QMetaObject::invokeMethod(
        waker, [] { MainQueue::instance()->runTasksQueuedNow(); }, Qt::QueuedConnection);
}

void attachToNewApplication()
{
    MainQueue::instance()->attachToApplication();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(attachToNewApplication)

const std::shared_ptr<MainQueue>& MainQueue::instance()
{
    static const auto* queue = new std::shared_ptr<MainQueue>(std::make_shared<MainQueue>());
    return *queue;
}

void MainQueue::attachToApplication()
{
    if (!isMainThread()) {
        base::log("dispatch: the application object was made off the main thread; the main queue stays off "
                  "its event loop");
        return;
    }
    if (!waker)
        waker = new QObject;
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, waker,
                     [] { MainQueue::instance()->detachFromApplication(); });
    bool pending = false;
    {
        std::lock_guard lock(mutex_);
        attached_ = true;
        pending = !tasks_.empty();
    }
    // Tasks queued before the application existed have no wake-up yet.
    if (pending)
        postWake();
}

void MainQueue::detachFromApplication()
{
    std::lock_guard lock(mutex_);
    attached_ = false;
}

void MainQueue::enqueue(Task task)
{
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        wake = attached_;
    }
    taskArrived_.notify_all();
    if (wake)
        postWake();
}

void MainQueue::runSync(Task task)
{
    if (isMainThread()) {
        CurrentQueueScope scope(*this);
        task();
        return;
    }
    Semaphore finished;
    enqueue([&] {
        task();
        finished.signal();
    });
    finished.wait();
}

bool MainQueue::runNextTask()
{
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty())
            return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    {
        CurrentQueueScope scope(*this);
        task();
    }
    ++tasksRun_;
    return true;
}

void MainQueue::runPendingTasks()
{
    while (runNextTask()) {
    }
}

// A wake-up may find its task already run by an earlier one or by the testing
// helpers; it takes whatever is queued then, so a wake-up lost with a previous
// application object is made up for by the next one.
void MainQueue::runTasksQueuedNow()
{
    std::size_t count = 0;
    {
        std::lock_guard lock(mutex_);
        count = tasks_.size();
    }
    for (std::size_t i = 0; i < count && runNextTask(); ++i) {
    }
}

bool MainQueue::hasTasks()
{
    std::lock_guard lock(mutex_);
    return !tasks_.empty();
}

void MainQueue::waitForTask(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    taskArrived_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
}

}  // namespace dispatch
