// Built against the core alone by the layer test: it must not build.
#include "gui/platform/PictureBox.h"
