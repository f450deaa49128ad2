#pragma once

#include <stdexcept>

// A server answer of the wrong shape: a body that is not the expected JSON, a missing or mistyped
// key. Callers map it to their unexpected-error message and log what().
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
