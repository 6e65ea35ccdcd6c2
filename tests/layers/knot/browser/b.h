#pragma once
// The other half of the circle.
#include "a.h"
