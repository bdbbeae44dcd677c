#pragma once

// The synthesised sounds, mono at kSampleRate, before normalisation.

#include "asset_list.h"

namespace assetgen::sound {

Samples click();       // every button
Samples tick();        // opening one cell
Samples pop();         // opening a region; touching a title letter
Samples boom();        // a mine's explosion, deep
Samples thud();        // a mine's explosion, shorter and brighter
Samples winJingle();   // a short rising jingle
Samples losePhrase();  // a falling phrase
Samples beep();        // the count-down
Samples music();       // the calm background loop, a whole number of bars

}  // namespace assetgen::sound
