#pragma once
#include "platform/Image.h"

// The game's icon for desktops and launchers: the four seat colours around a
// dice, in the board's own palette. Drawn at the asked size (square, pixels),
// so every size is sharp; the corners are transparent.
tw::Picture AppIconArt(int size);
