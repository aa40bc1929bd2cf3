#pragma once

#include <stdexcept>

namespace platform {

// Ends the current operation without a further message: whoever threw it has told the user already
// or, as with an off-screen bitmap that cannot be made while drawing, nothing is to be said. Drawing
// and loading code catches it at its top and stops there.
class UserException : public std::runtime_error
{
public:
    UserException() : std::runtime_error("operation ended") {}
    explicit UserException(const char* what) : std::runtime_error(what) {}
};

} // namespace platform
