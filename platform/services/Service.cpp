#include "services/Service.h"

#include <cstdio>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/Log.h"
#include "foundation/Paths.h"

namespace services {

namespace {

std::string jsonLine(const std::string& service, const Record& r)
{
    QJsonObject fields;
    for (const auto& [k, v] : r.fields)
        fields.insert(QString::fromStdString(k), QString::fromStdString(v));
    QJsonObject line{
        {"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {"service", QString::fromStdString(service)},
        {"kind", QString::fromStdString(r.kind)},
        {"name", QString::fromStdString(r.name)},
    };
    if (!fields.isEmpty())
        line.insert("fields", fields);
    return QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

}  // namespace

Service::Service(std::string name) : name_(std::move(name)) {}

bool Service::start(const std::string& key)
{
    std::unique_lock lock(mutex_);
    if (key.empty()) {
        const bool first = !toldOff_;
        toldOff_ = true;
        lock.unlock();
        if (first)
            base::log("%@ stays off: no key is configured", name_);
        return false;
    }
    started_ = true;
    lock.unlock();
    // The key itself is never recorded.
    append({"start", name_, {}});
    return true;
}

bool Service::isStarted() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

std::vector<Record> Service::records() const
{
    std::lock_guard lock(mutex_);
    return records_;
}

void Service::reset()
{
    std::lock_guard lock(mutex_);
    records_.clear();
    started_ = false;
    toldOff_ = false;
}

void Service::record(Record r)
{
    if (isStarted())
        append(std::move(r));
}

void Service::recordAlways(Record r)
{
    append(std::move(r));
}

void Service::append(Record r)
{
    const std::string line = jsonLine(name_, r);
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(r));
    // Written and flushed at once so that a record made just before a crash survives it.
    const auto dir = foundation::paths::dataDirectory() / "services";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (FILE* f = std::fopen((dir / (name_ + ".jsonl")).c_str(), "a")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

}  // namespace services
