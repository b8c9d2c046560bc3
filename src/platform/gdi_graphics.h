// The plot window on Windows, through GDI (the SDL backend's counterpart).
#pragma once

#include "platform/graphics_window.h"

namespace velm {

GraphicsWindow& gdiGraphicsWindow();

}  // namespace velm
