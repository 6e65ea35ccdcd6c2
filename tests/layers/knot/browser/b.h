#pragma once
// The other half of the circle.
#include "browser/a.h"
