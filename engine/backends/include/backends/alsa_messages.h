#pragma once

namespace engine {

// ALSA prints its own errors straight to stderr: with no sound card, a
// handful of lines about its configuration come before the game's one-line
// note that there is no sound. Afterwards they go to the debug log only
// (KELVARA_DEBUG=1). Does nothing where SDL's sound does not go through ALSA.
void routeAlsaMessagesToDebugLog();

}  // namespace engine
