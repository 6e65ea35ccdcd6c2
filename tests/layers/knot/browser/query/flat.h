#pragma once
// A header that names its neighbour without its layer.
#include "low.h"
