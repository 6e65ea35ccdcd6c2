#pragma once
// One half of a circle.
#include "b.h"
