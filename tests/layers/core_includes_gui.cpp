// Built against the core alone by the layer test: it must not find this header.
#include "PictureBox.h"
