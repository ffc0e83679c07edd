#pragma once
// The silent abort: a handler that has already told the user why stops the
// operation by throwing Abort. The application's error handler swallows it and
// shows nothing; dataset operations leave their state as it was before.

#include <exception>

namespace jxc::data {

class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace jxc::data
