#pragma once

#include <memory>

#include "engine/audio.h"
#include "engine/platform.h"

namespace engine {

// The platform services of the desktop program: libpng decoding, SDL_ttf
// text in the default four-script font and SDL_mixer sound. Without an audio
// device the program runs silent (one log line). Answers false, after one
// clear log line, when no usable font is installed: the game cannot show its
// texts without one, so the program stops at start.
bool installDesktopPlatform();

// The headless services: the same decoder and the same text rasteriser (so
// texts measure and look the same), and a RecordingAudio in place of a sound
// device, returned so that tests can read what was played. Null when no
// usable font is installed (after the same log line).
std::shared_ptr<RecordingAudio> installHeadlessPlatform();

}  // namespace engine
