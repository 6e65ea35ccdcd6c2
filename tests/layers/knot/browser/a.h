#pragma once
// One half of a circle.
#include "browser/b.h"
