#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace dispatch {

using Task = std::function<void()>;

enum class Priority { High, Default, Low, Background };

// A queue of tasks. Serial queues run one task at a time in order; concurrent
// queues run their tasks on a pool of threads that grows while tasks block.
class Queue {
public:
    virtual ~Queue() = default;
    virtual const std::string& label() const = 0;
    virtual bool isSerial() const = 0;

    static std::shared_ptr<Queue> createSerial(std::string label, Priority priority = Priority::Default);
    static std::shared_ptr<Queue> createConcurrent(std::string label, Priority priority = Priority::Default);

protected:
    friend void async(const std::shared_ptr<Queue>&, Task);
    friend void sync(const std::shared_ptr<Queue>&, Task);
    virtual void enqueue(Task task) = 0;
    // Runs the task as a task of this queue and returns once it has run.
    virtual void runSync(Task task) = 0;
};

// The queue of the main thread: its tasks run on the Qt event loop when one
// runs, and in tests through `testing::runMainQueueUntilIdle()` (dispatch/Testing.h).
std::shared_ptr<Queue> mainQueue();
std::shared_ptr<Queue> globalQueue(Priority priority);

void async(const std::shared_ptr<Queue>& queue, Task task);
// Runs the task and returns when it has run. A sync to the main queue from the
// main thread runs the task at once instead of waiting for itself.
void sync(const std::shared_ptr<Queue>& queue, Task task);
void after(std::chrono::milliseconds delay, const std::shared_ptr<Queue>& queue, Task task);

bool isMainThread();
// The label of the queue running the calling thread's task: "main" on the main
// thread, "global.high" ... "global.background" for the global queues; empty on a
// thread that runs no queue's task.
std::string currentQueueLabel();

using OnceFlag = std::once_flag;
inline void once(OnceFlag& flag, const Task& task) { std::call_once(flag, task); }

class Semaphore {
public:
    explicit Semaphore(long count = 0);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void signal();
    void wait();
    // False when the time ran out first.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Tracks a set of tasks; notify and wait fire once every entered task has left.
// A notify on a group with nothing entered is scheduled at once.
class Group {
public:
    Group();
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    void enter();
    void leave();
    void async(const std::shared_ptr<Queue>& queue, Task task);
    void notify(const std::shared_ptr<Queue>& queue, Task task);
    void wait();
    bool waitFor(std::chrono::milliseconds timeout);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace dispatch
