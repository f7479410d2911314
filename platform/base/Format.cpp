#include "base/Format.h"

#include <cstdio>

namespace base {

namespace {

struct Spec {
    std::string flags;  // flags, width and precision as written
    char conversion = 0;
};

std::string printfOne(const std::string& fmt, auto value)
{
    const int n = std::snprintf(nullptr, 0, fmt.c_str(), value);
    if (n <= 0)
        return {};
    std::string out(std::size_t(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt.c_str(), value);
    out.resize(std::size_t(n));
    return out;
}

std::string asString(const FormatArg::Storage& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (const auto* u = std::get_if<std::uint64_t>(&v))
        return std::to_string(*u);
    if (const auto* d = std::get_if<double>(&v))
        return printfOne("%g", *d);
    return printfOne("%p", std::get<const void*>(v));
}

double asDouble(const FormatArg::Storage& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return double(*i);
    if (const auto* u = std::get_if<std::uint64_t>(&v))
        return double(*u);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    return 0;
}

long long asInteger(const FormatArg::Storage& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (const auto* u = std::get_if<std::uint64_t>(&v))
        return (long long)*u;
    if (const auto* d = std::get_if<double>(&v))
        return (long long)*d;
    return 0;
}

std::string render(const Spec& spec, const FormatArg::Storage& v)
{
    const std::string head = "%" + spec.flags;
    switch (spec.conversion) {
    case 'd':
    case 'i':
        return printfOne(head + "ll" + spec.conversion, asInteger(v));
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        if (const auto* u = std::get_if<std::uint64_t>(&v))
            return printfOne(head + "ll" + spec.conversion, (unsigned long long)*u);
        return printfOne(head + "ll" + spec.conversion, (unsigned long long)asInteger(v));
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return printfOne(head + spec.conversion, asDouble(v));
    case 'p':
        if (const auto* p = std::get_if<const void*>(&v))
            return printfOne(head + 'p', *p);
        return printfOne(head + 's', asString(v).c_str());
    default:  // s, @
        return printfOne(head + 's', asString(v).c_str());
    }
}

}  // namespace

std::string formatArgs(std::string_view fmt, const FormatArg* args, std::size_t count)
{
    std::string out;
    out.reserve(fmt.size() + 16 * count);
    std::size_t next = 0;
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            out += fmt[i];
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec spec;
        std::size_t j = i + 1;
        while (j < fmt.size() && std::string_view("-+ #0123456789.").find(fmt[j]) != std::string_view::npos)
            spec.flags += fmt[j++];
        while (j < fmt.size() && std::string_view("hlLqjzt").find(fmt[j]) != std::string_view::npos)
            ++j;  // lengths come from the argument itself
        if (j >= fmt.size()) {
            out.append(fmt.substr(i));
            break;
        }
        spec.conversion = fmt[j];
        if (spec.conversion == 'c') {
            const long long ch = next < count ? asInteger(args[next].storage()) : 0;
            out += char(ch);
        } else {
            out += next < count ? render(spec, args[next].storage()) : "(null)";
        }
        ++next;
        i = j;
    }
    return out;
}

}  // namespace base
