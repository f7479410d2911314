#include <array>

#include "dispatch/ConcurrentQueue.h"
#include "dispatch/Dispatch.h"
#include "dispatch/MainQueue.h"
#include "dispatch/SerialQueue.h"
#include "dispatch/ThreadPool.h"

namespace dispatch {

namespace {

std::shared_ptr<Queue> makeGlobalQueue(Priority priority)
{
    ThreadPool& pool = ThreadPool::forPriority(priority);
    return std::make_shared<ConcurrentQueue>("global." + pool.name(), pool);
}

}  // namespace

std::shared_ptr<Queue> Queue::createSerial(std::string label, Priority priority)
{
    return std::make_shared<SerialQueue>(std::move(label), ThreadPool::forPriority(priority));
}

std::shared_ptr<Queue> Queue::createConcurrent(std::string label, Priority priority)
{
    return std::make_shared<ConcurrentQueue>(std::move(label), ThreadPool::forPriority(priority));
}

std::shared_ptr<Queue> mainQueue()
{
    return MainQueue::instance();
}

std::shared_ptr<Queue> globalQueue(Priority priority)
{
    // Never destroyed, like the pools behind them.
    static const auto* queues = new std::array<std::shared_ptr<Queue>, 4>{
        makeGlobalQueue(Priority::High), makeGlobalQueue(Priority::Default), makeGlobalQueue(Priority::Low),
        makeGlobalQueue(Priority::Background)};
    return queues->at(std::size_t(priority));
}

}  // namespace dispatch
