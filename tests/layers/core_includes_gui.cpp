// Built against the core alone by the layer test: it must not build.
#include "PictureBox.h"
