// The face: its moods and its blink, which only a smiling face does.

#include "game_screen/emoji_head.h"

#include <gtest/gtest.h>

#include "support/play_fixture.h"

namespace {

// Adds one smiling face to the screen as the fixture is constructed, so the blink times below
// count from there.
class EmojiHeadTest : public play_test::PlayFixture {
protected:
    EmojiHeadTest() {
        face = EmojiHead::create();
        screen->addChild(face);
    }
    std::string shown() const { return frameOf(face.get()); }

    engine::RefPtr<EmojiHead> face;
};

TEST_F(EmojiHeadTest, ShowsTheFrameOfEachMood) {
    EXPECT_EQ(shown(), "kelv1_emoji_smile0_0.png");
    const struct {
        int mode;
        const char* frame;
    } cases[] = {
        {EmojiHead::SUNGLASSES, "kelv1_emoji_sunglasses_0.png"},
        {EmojiHead::SURPRISED, "kelv1_emoji_surprised_0.png"},
        {EmojiHead::CRY, "kelv1_emoji_cry_0.png"},
        {EmojiHead::SMILE, "kelv1_emoji_smile0_0.png"},
        {7, "kelv1_emoji_smile0_0.png"},
    };
    for (const auto& c : cases) {
        // A value outside the known moods is kept as it is but drawn with the smiling frame, as 7
        // shows.
        face->setMode(EmojiHead::Mode(c.mode));
        EXPECT_EQ(face->getMode(), c.mode);
        EXPECT_EQ(shown(), c.frame) << c.mode;
    }
}

TEST_F(EmojiHeadTest, BlinksEveryFiveSecondsForAFifthOfASecondWhileSmiling) {
    // A blink lasts from 5.0 to 5.2 s and the next begins at 10.0. The stops fall at 4.9, 5.05,
    // 5.25 and 10.05 s, so the five seconds are measured from start to start.
    advance(4.9);
    EXPECT_EQ(shown(), "kelv1_emoji_smile0_0.png");
    advance(0.15);
    EXPECT_EQ(shown(), "kelv1_emoji_smile1_0.png");
    advance(0.2);
    EXPECT_EQ(shown(), "kelv1_emoji_smile0_0.png");
    advance(4.8);
    EXPECT_EQ(shown(), "kelv1_emoji_smile1_0.png");
}

TEST_F(EmojiHeadTest, OtherMoodsNeverBlinkUntilTheSmileComesBack) {
    // Mode 7 looks like the smile, yet must not blink: the mode decides, not the frame.
    for (int mode : {int(EmojiHead::CRY), int(EmojiHead::SUNGLASSES), 7}) {
        face->setMode(EmojiHead::Mode(mode));
        const std::string frame = shown();
        // Eleven seconds at sixty steps a second, long enough for two blinks.
        for (int i = 0; i < 60 * 11; ++i) {
            step();
            ASSERT_EQ(shown(), frame) << mode << " at frame " << i;
        }
    }
    face->setMode(EmojiHead::SMILE);
    bool blinked = false;
    for (int i = 0; i < 60 * 6; ++i) {
        step();
        blinked = blinked || shown() == "kelv1_emoji_smile1_0.png";
    }
    EXPECT_TRUE(blinked);
}

TEST_F(EmojiHeadTest, AMoodSetDuringABlinkIsNotUndoneByIt) {
    advance(5.05);
    ASSERT_EQ(shown(), "kelv1_emoji_smile1_0.png");
    face->setMode(EmojiHead::CRY);
    // Runs past 5.2 s, when the blink's end would otherwise put the smile back.
    advance(0.3);
    EXPECT_EQ(shown(), "kelv1_emoji_cry_0.png");
}

}  // namespace
