#include "game_screen/emoji_head.h"

#include "engine/actions.h"

namespace {

constexpr const char* kSmileFrame = "kelv1_emoji_smile0_0.png";
constexpr const char* kBlinkFrame = "kelv1_emoji_smile1_0.png";
constexpr float kBlinkInterval = 5.0f;
constexpr float kBlinkLength = 0.2f;

const char* frameOf(EmojiHead::Mode mode) {
    switch (mode) {
        case EmojiHead::SUNGLASSES:
            return "kelv1_emoji_sunglasses_0.png";
        case EmojiHead::SURPRISED:
            return "kelv1_emoji_surprised_0.png";
        case EmojiHead::CRY:
            return "kelv1_emoji_cry_0.png";
        default:
            return kSmileFrame;
    }
}

}  // namespace

bool EmojiHead::init() {
    if (!Sprite::init()) {
        return false;
    }
    setMode(SMILE);
    schedule([this](float) { blink(); }, kBlinkInterval, "EmojiBlink");
    return true;
}

void EmojiHead::setMode(Mode mode) {
    _mode = mode;
    setSpriteFrame(frameOf(mode));
}

void EmojiHead::blink() {
    if (_mode != SMILE) {
        return;
    }
    setSpriteFrame(kBlinkFrame);
    // The eyes open on the frame of the mode current by then, so a mood set
    // during the blink is not overwritten by the smile.
    runAction(engine::Sequence::create(engine::Delay::create(kBlinkLength),
                                       engine::Call::create([this] { setSpriteFrame(frameOf(_mode)); })));
}
