#include "base/Value.h"

#include <charconv>
#include <cstdlib>
#include <strings.h>

#include "base/Format.h"

namespace base {

bool Value::isNumber() const
{
    const Type t = type();
    return t == Type::Bool || t == Type::Integer || t == Type::Real;
}

bool Value::toBool() const
{
    if (const auto* s = string()) {
        if (s->empty())
            return false;
        if (strcasecmp(s->c_str(), "yes") == 0 || strcasecmp(s->c_str(), "true") == 0)
            return true;
        return std::strtoll(s->c_str(), nullptr, 10) != 0;
    }
    return toDouble() != 0;
}

std::int64_t Value::toInteger() const
{
    if (const auto* i = std::get_if<std::int64_t>(&v_))
        return *i;
    if (const auto* s = string())
        return std::strtoll(s->c_str(), nullptr, 10);
    return std::int64_t(toDouble());
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(v_) ? 1 : 0;
    case Type::Integer:
        return double(std::get<std::int64_t>(v_));
    case Type::Real:
        return std::get<double>(v_);
    case Type::String:
        return std::strtod(string()->c_str(), nullptr);
    default:
        return 0;
    }
}

std::string Value::toString() const
{
    switch (type()) {
    case Type::String:
        return *string();
    case Type::Bool:
        return std::get<bool>(v_) ? "1" : "0";
    case Type::Integer:
        return std::to_string(std::get<std::int64_t>(v_));
    case Type::Real: {
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_)).ptr;
        return std::string(buf, end);
    }
    default:
        return {};
    }
}

const Value* Value::find(const std::string& key) const
{
    const Dictionary* d = dictionary();
    if (!d)
        return nullptr;
    const auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

std::string Value::description() const
{
    switch (type()) {
    case Type::Null:
        return "(null)";
    case Type::Data:
        return format("<%zu bytes>", data()->size());
    case Type::Date:
        return format("%.3f", date()->secondsSince1970);
    case Type::Array: {
        std::string s = "(";
        for (const Value& v : *array())
            s += (s.size() > 1 ? ", " : "") + v.description();
        return s + ")";
    }
    case Type::Dictionary: {
        std::string s = "{";
        for (const auto& [k, v] : *dictionary())
            s += (s.size() > 1 ? "; " : "") + k + " = " + v.description();
        return s + "}";
    }
    default:
        return toString();
    }
}

}  // namespace base
