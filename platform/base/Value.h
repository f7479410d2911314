#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace base {

// A property-list value: what files, user defaults and payloads carry.
class Value {
public:
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;
    using Data = std::vector<std::uint8_t>;
    struct Date {
        double secondsSince1970 = 0;
        bool operator==(const Date&) const = default;
    };
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() = default;
    Value(bool v) : v_(v) {}
    Value(int v) : v_(std::int64_t(v)) {}
    Value(long v) : v_(std::int64_t(v)) {}
    Value(long long v) : v_(std::int64_t(v)) {}
    Value(unsigned v) : v_(std::int64_t(v)) {}
    Value(double v) : v_(v) {}
    Value(float v) : v_(double(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(Data v) : v_(std::move(v)) {}
    Value(Date v) : v_(v) {}
    Value(Array v) : v_(std::move(v)) {}
    Value(Dictionary v) : v_(std::move(v)) {}

    bool operator==(const Value&) const = default;

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const;

    // Lenient readers in the manner of the phone's number and string values:
    // numbers convert, strings such as "YES", "true" or "12.5" are read, anything else is 0.
    bool toBool() const;
    std::int64_t toInteger() const;
    double toDouble() const;
    // A string as it is; a number in its shortest decimal form; empty otherwise.
    std::string toString() const;

    // Typed access: nullptr when the value holds another type.
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    const Data* data() const { return std::get_if<Data>(&v_); }
    const Date* date() const { return std::get_if<Date>(&v_); }
    const Array* array() const { return std::get_if<Array>(&v_); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&v_); }
    Array* array() { return std::get_if<Array>(&v_); }
    Dictionary* dictionary() { return std::get_if<Dictionary>(&v_); }

    // Dictionary lookup; nullptr for a missing key or a value that is not a dictionary.
    const Value* find(const std::string& key) const;

    std::string description() const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary> v_;
};

inline std::string describe(const Value& v) { return v.description(); }

}  // namespace base
