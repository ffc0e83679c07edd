#pragma once
// The hourglass while a scope runs; the previous cursor comes back at its end,
// also when an error leaves the scope.

namespace jxc {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace jxc
