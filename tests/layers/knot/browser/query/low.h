#pragma once
// A windowless header that reaches up to a window.
#include "browser/a.h"
