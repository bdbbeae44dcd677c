#pragma once

#include <cstdint>

#include "engine/sprite.h"

// The face on the game screen's restart button: smiling while the player
// thinks, surprised while a finger presses a cell, sunglasses after a win,
// crying after a loss. While it smiles it blinks every 5 s (scheduler key
// "EmojiBlink"). It takes no input of its own. Main thread only.
class EmojiHead : public engine::Sprite {
public:
    enum Mode : int32_t {
        SMILE = 0,       // "kelv1_emoji_smile0_0.png"
        SUNGLASSES = 1,  // "kelv1_emoji_sunglasses_0.png"
        SURPRISED = 2,   // "kelv1_emoji_surprised_0.png"
        CRY = 3,         // "kelv1_emoji_cry_0.png"
    };

    static engine::RefPtr<EmojiHead> create() { return engine::createHelper<EmojiHead>(); }

    // Sprite initialisation, the smile, and the blink schedule (first blink
    // 5 s after creation).
    bool init() override;

    // Stores `mode` and shows its frame; a value outside 0 ... 3 is stored as
    // it is and shows the smile (such a face does not blink).
    void setMode(Mode mode);
    Mode getMode() const { return _mode; }

private:
    // Shows the closed-eyes smile for 0.2 s, only while the mode is SMILE.
    void blink();

    Mode _mode = SMILE;
};
