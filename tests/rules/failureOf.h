#pragma once

#include <stdexcept>
#include <string>

// The message of the std::runtime_error that f throws, or "" if none.
template <typename F>
std::string failureOf(F&& f)
{
    try {
        f();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}
