#pragma once

#include <stdexcept>

// A load stopped for a reason the user is told in its own words (what()), after the file's name.
class DocumentLoadRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
