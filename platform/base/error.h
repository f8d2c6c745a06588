/*
 * Holds a result as either a value or an error, and supplies the macros that consume it. The
 * implicit constructors let a function return a plain value or an Error directly. TRY checks
 * isError() first and then moves the content out, so a named result passed to it is left
 * moved-from.
 */
#pragma once

// What can fail returns ErrorOr<T>: a value, or an Error that says plainly what went wrong.
// TRY(expr) unwraps a value or returns the error from the calling function.
// VERIFY(cond) states an invariant; breaking one is a bug, so it stops the program.

#include <string>
#include <utility>
#include <variant>

namespace platform {

class Error {
public:
    explicit Error(std::string message) : m_message(std::move(message)) {}
    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};

template <typename T> class [[nodiscard]] ErrorOr {
public:
    // Index 0 is the value and index 1 the error; isError() and the accessors rely on that order.
    ErrorOr(T value) : m_storage(std::in_place_index<0>, std::move(value)) {}
    ErrorOr(Error error) : m_storage(std::in_place_index<1>, std::move(error)) {}

    bool isError() const { return m_storage.index() == 1; }
    explicit operator bool() const { return !isError(); }

    // Reading the value of an error, or the error of a value, throws std::bad_variant_access.
    T& value() & { return std::get<0>(m_storage); }
    T&& value() && { return std::get<0>(std::move(m_storage)); }
    const T& value() const& { return std::get<0>(m_storage); }
    const Error& error() const { return std::get<1>(m_storage); }

    T releaseValue() { return std::move(std::get<0>(m_storage)); }
    Error releaseError() { return std::move(std::get<1>(m_storage)); }

private:
    std::variant<T, Error> m_storage;
};

// A variant cannot hold void, so success is just a flag here, and error() does not throw.
template <> class [[nodiscard]] ErrorOr<void> {
public:
    ErrorOr() = default;
    ErrorOr(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool isError() const { return m_failed; }
    explicit operator bool() const { return !m_failed; }
    const Error& error() const { return m_error; }
    void value() const {}
    void releaseValue() {}
    Error releaseError() { return std::move(m_error); }

private:
    // Error has no default constructor, so it needs this initialiser for the defaulted constructor
    // above.
    Error m_error{""};
    bool m_failed = false;
};

[[noreturn]] void verificationFailed(const char* expression, const char* file, int line);

} // namespace platform

// A GNU statement expression: its last line is the value of the whole, while the return leaves the
// enclosing function, whose return type must accept an Error.
#define TRY(expression)                                                                                      \
    ({                                                                                                       \
        auto&& _tryResult = (expression);                                                                    \
        if (_tryResult.isError())                                                                            \
            return _tryResult.releaseError();                                                                \
        _tryResult.releaseValue();                                                                           \
    })

// The do-while makes this one statement, so it fits an unbraced if with an else.
#define VERIFY(condition)                                                                                    \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::platform::verificationFailed(#condition, __FILE__, __LINE__);                                  \
    } while (0)
