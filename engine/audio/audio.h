#pragma once
// Sound: clips, the mixer and its output groups, sources and the listener, the World's service.
// Add it to a World with world.add_service<AudioService>(world, AudioOptions{...}) and call
// register_audio_types() once before loading scenes that use the components.
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/audio/mixer.h"
#include "engine/audio/output.h"
