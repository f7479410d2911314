#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace base {

// One argument of a printf-style format. `%@` prints the argument's description:
// strings as they are, numbers in decimal, and any type with `describe(const T&)`
// (found by argument-dependent lookup) or a `description()` member.
class FormatArg {
public:
    using Storage = std::variant<std::int64_t, std::uint64_t, double, std::string, const void*>;

    template <class T>
    FormatArg(const T& v) : v_(convert(v)) {}

    const Storage& storage() const { return v_; }

private:
    template <class T>
    static Storage convert(const T& v)
    {
        if constexpr (std::is_same_v<T, bool>)
            return std::int64_t(v);
        else if constexpr (std::is_enum_v<T>)
            return std::int64_t(v);
        else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
            return std::int64_t(v);
        else if constexpr (std::is_integral_v<T>)
            return std::uint64_t(v);
        else if constexpr (std::is_floating_point_v<T>)
            return double(v);
        else if constexpr (std::is_convertible_v<const T&, std::string_view>)
            return stringOf(std::string_view(v));
        else if constexpr (requires { describe(v); })
            return std::string(describe(v));
        else if constexpr (requires { v.description(); })
            return std::string(v.description());
        else if constexpr (requires { v.get(); *v; })  // smart pointers
            return v ? convert(*v) : Storage(std::string("(null)"));
        else if constexpr (std::is_pointer_v<T>)
            return static_cast<const void*>(v);
        else
            static_assert(sizeof(T) == 0, "no way to format this type");
    }
    static Storage stringOf(std::string_view s) { return std::string(s); }

    Storage v_;
};

std::string formatArgs(std::string_view format, const FormatArg* args, std::size_t count);

template <class... Args>
std::string format(std::string_view fmt, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return formatArgs(fmt, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return formatArgs(fmt, list, sizeof...(Args));
    }
}

}  // namespace base
