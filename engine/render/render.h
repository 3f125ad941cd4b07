#pragma once
// The picture: a window or offscreen GL context, the renderer, and the components and service
// that draw a World. Call register_render_types() once before loading scenes that use them.
#include "engine/render/gl_context.h"
#include "engine/render/render_components.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "engine/render/sky.h"

namespace recess {

// Camera, ShapeRenderer, FigureRenderer, ShadowRenderer, SunLight, ParticleBurst, Sky.
void register_render_types();

}  // namespace recess
