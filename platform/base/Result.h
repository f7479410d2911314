#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/Error.h"

namespace base {

// Ends the process: a result was read as a value while it holds an error.
[[noreturn]] void failedResultAccess(const Error& error);

// What a platform boundary answers: a value, or an error saying why there is
// none. Reading the value of an error is a programming fault and ends the
// process, so check `ok()` (or the result itself) first.
template <class T>
class [[nodiscard]] Result {
public:
    using value_type = T;

    // Any value T can be made from, except a null pointer: a failure is an Error.
    template <class U = T>
        requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Result>
                 && !std::is_same_v<std::remove_cvref_t<U>, Error>
                 && !std::is_same_v<std::remove_cvref_t<U>, std::nullptr_t>)
    Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value))
    {
    }
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() &
    {
        check();
        return *std::get_if<0>(&state_);
    }
    const T& value() const&
    {
        check();
        return *std::get_if<0>(&state_);
    }
    T&& value() &&
    {
        check();
        return std::move(*std::get_if<0>(&state_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The value, or the fallback for an error.
    T valueOr(T fallback) const& { return ok() ? *std::get_if<0>(&state_) : std::move(fallback); }
    T valueOr(T fallback) && { return ok() ? std::move(*std::get_if<0>(&state_)) : std::move(fallback); }

    // Only for a result that is not ok.
    const Error& error() const
    {
        if (ok())
            failedResultAccess(Error{ErrorCode::Invalid, "the error of a result that holds a value was asked for"});
        return *std::get_if<1>(&state_);
    }

private:
    void check() const
    {
        if (!ok())
            failedResultAccess(*std::get_if<1>(&state_));
    }

    std::variant<T, Error> state_;
};

// A call that answers nothing but whether it worked: `return {};` is success.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }

    const Error& error() const
    {
        if (ok())
            failedResultAccess(Error{ErrorCode::Invalid, "the error of a successful result was asked for"});
        return *error_;
    }

private:
    std::optional<Error> error_;
};

}  // namespace base
