#pragma once

// Painting: everything a caller draws with, in one include.

#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/image_file.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "platform/gdi/types.h"
#include "platform/gdi/window_surface.h"
