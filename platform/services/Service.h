#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace services {

// One thing a service was told.
struct Record {
    std::string kind;  // "start", "event", "error", "checkpoint", "url"...
    std::string name;
    std::map<std::string, std::string> fields;

    bool operator==(const Record&) const = default;
};

// The common part of the reporting services: started with a key, they keep what
// they are told in memory and append it as JSON lines to "<data>/services/<name>.jsonl".
// Nothing goes over the network. Without a key a service stays off, says so once
// and drops what it is told. Thread-safe.
class Service {
public:
    explicit Service(std::string name);
    virtual ~Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    const std::string& name() const { return name_; }
    // False, with one log line per process, when the key is empty.
    bool start(const std::string& key);
    bool isStarted() const;

    std::vector<Record> records() const;
    // Tests: forget the records and the started state.
    void reset();

protected:
    // Recorded only while started.
    void record(Record record);
    // Recorded whether started or not (services that need no key).
    void recordAlways(Record record);

private:
    void append(Record record);

    std::string name_;
    mutable std::mutex mutex_;
    bool started_ = false;
    bool toldOff_ = false;
    std::vector<Record> records_;
};

}  // namespace services
