#pragma once

#include <stdexcept>
#include <string>

namespace ov {

// Common base of the two ways a payload can be unreadable; catch this to treat
// both alike.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text could not be decoded at all: broken syntax or charset, or a date,
// URI or Content-Type that does not parse.
class JsonFormatError : public JsonError {
public:
    using JsonError::JsonError;
};

// The text decoded, but a required key is missing or a value has the wrong
// JSON kind for the record being read.
class JsonTypeError : public JsonError {
public:
    using JsonError::JsonError;
};

} // namespace ov
