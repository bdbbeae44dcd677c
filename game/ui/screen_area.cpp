/*
 * Storage for the one layout size shared by the whole program.
 */
#include "ui/screen_area.h"

engine::Size ScreenArea::_size;
