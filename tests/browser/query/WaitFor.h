#pragma once
// The query tests' wait: lets events run until done() holds or ms have passed.
#include "tests/TestSupport.h"

inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    return WaitUntil(done, ms);
}
