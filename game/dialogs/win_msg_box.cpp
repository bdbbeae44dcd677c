/*
 * Shows the outcome of a game: a banner, the time and best time, and below them either the win
 * counts or a row of stars, with buttons to return or play again. `init` creates the nodes without
 * placing most of them, and `setBoxWidth` lays them out, so it also serves when an advertisement
 * changes the width. `setState` fills in a result and chooses between counts and stars by
 * `Config::isChallengeGame`. It needs a successful `init`, as it uses the banner and labels
 * without testing them.
 */
#include "dialogs/win_msg_box.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "config/config.h"
#include "dialogs/create_btn.h"
#include "minefield/my_timer.h"
#include "records/save_data.h"
#include "records/stars.h"

namespace {

// Row heights inside the stats node: time, best, wins, finished games.
constexpr float kTimeY = 185, kBestY = 130, kWinsY = 75, kTotalsY = 20;
const engine::Color4B kTextColour(38, 38, 38, 255);
const char* const kStarLit = "kelv1_star0_0.png";
const char* const kStarUnlit = "kelv1_star1_0.png";

// `format` must take exactly one int; "star%d" with 2 gives "star2". Names longer than 31
// characters would be cut off.
std::string numbered(const char* format, int i) {
    char name[32];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

// The label is anchored at the middle of its left edge, so its x is where the text starts. The
// column arithmetic in `setBoxWidth` relies on that.
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Color4B colour) {
    engine::RefPtr<engine::Label> label = engine::Label::createWithSystemFont(text, "", size);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setTextColor(colour);
    engine::Label* raw = label.get();
    parent->addChild(label);
    return raw;
}

engine::RefPtr<engine::Node> plainNode(engine::Vec2 position) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    // Passes the box's opacity on to the children; without it the rows and buttons would not
    // follow the box's fade.
    node->setCascadeOpacityEnabled(true);
    node->setPosition(position);
    return node;
}

}  // namespace

bool WinMsgBox::init() {
    if (!MsgBox::init()) {
        return false;
    }
    _type = RESULT;
    _returnCallback = nullptr;
    _againCallback = nullptr;
    // Uses the overload without a title strip, so `setTitleText` has no effect on this dialog. The
    // 167 points above the panel make room for the banner, which starts at y 338, below the
    // panel's top edge at 401.
    initBox(createScale9("kelv1_msgbox_back2_0.png", engine::Size(565, 401), engine::Rect(32, 136, 4, 4),
                         engine::Color3B(255, 255, 255)),
            167, 0);

    engine::RefPtr<engine::Node> btnNode = plainNode({0, 0});
    engine::RefPtr<engine::Node> statsNode = plainNode({0, 136});
    _btnNode = btnNode.get();
    _statsNode = statsNode.get();
    getBox()->addChild(btnNode);
    getBox()->addChild(statsNode);

    for (int i = 0; i < 4; ++i) {
        if (engine::RefPtr<engine::Sprite> strip =
                engine::Sprite::createWithSpriteFrameName("kelv1_msgbox_back2_1.png")) {
            strip->setAnchorPoint(engine::Vec2(0, 0.5f));
            // The strips lie behind the text rows, at 20, 75, 130 and 185 from the bottom. "back0"
            // and "back1" therefore belong to the finished games and the wins, and `setState`
            // finds them by these names to hide them.
            strip->setPosition(33, 20 + 55 * float(i));
            _statsNode->addChild(strip, 0, numbered("back%d", i));
        }
    }

    const engine::Size buttonSize(188, 90);
    // This button only runs its callback and leaves the dialog open; the one beside it closes the
    // dialog itself.
    engine::RefPtr<engine::Button> back =
        createBtn(Config::getText("STR_RETURN"), buttonSize, [this](engine::Widget*) {
            if (_returnCallback) {
                _returnCallback();
            }
        });
    engine::RefPtr<engine::Button> again =
        createBtn(Config::getText("STR_AGAIN"), buttonSize, [this](engine::Widget*) {
            // A copy: the callback may install the next game's callback.
            std::function<void()> callback = _againCallback;
            if (callback) {
                callback();
            }
            close(true);
        });
    // Without both buttons the set-up fails here, before any label exists. Later code can then use
    // `_btnAgain` without testing it.
    if (!back || !again) {
        return false;
    }
    _btnReturn = back.get();
    _btnAgain = again.get();
    _btnNode->addChild(back);
    _btnNode->addChild(again);

    _lblTimeCaption = addLabel(_statsNode, Config::getText("LBL_WIN_TIME"), 36, kTextColour);
    _lblBestCaption = addLabel(_statsNode, Config::getText("LBL_WIN_BEST"), 36, kTextColour);
    _lblWinsCaption = addLabel(_statsNode, Config::getText("LBL_WIN_WINS"), 36, kTextColour);
    _lblTotalsCaption = addLabel(_statsNode, Config::getText("LBL_WIN_TOTALS"), 36, kTextColour);
    _lblTimeValue = addLabel(_statsNode, "00:00", 36, kTextColour);
    _lblNew = addLabel(_statsNode, Config::getText("LBL_WIN_NEW"), 21.6f, engine::Color4B(255, 16, 16, 255));
    _lblNew->setVisible(false);
    _lblBestValue = addLabel(_statsNode, "", 36, kTextColour);
    _lblWinsValue = addLabel(_statsNode, "", 36, kTextColour);
    _lblTotalsValue = addLabel(_statsNode, "", 36, kTextColour);

    engine::RefPtr<engine::Sprite> banner =
        engine::Sprite::createWithSpriteFrameName("kelv1_msgbox_result0_0.png");
    if (!banner) {
        // An empty sprite stands in for a missing frame, because `setState` uses `_resultSprite`
        // untested.
        banner = engine::Sprite::create();
    }
    banner->setAnchorPoint(engine::Vec2(0.5f, 0));
    _resultSprite = banner.get();
    getBox()->addChild(banner);

    // The labels, buttons and banner have had no position so far; this call gives them their
    // places.
    setBoxWidth(getBox()->getContentSize().width);
    return true;
}

void WinMsgBox::setBoxWidth(float width) {
    MsgBox::setBoxWidth(width);
    // The banner is the last node `init` creates, so once it is there the labels exist as well. A
    // call before that point only changes the base's parts.
    if (!_btnReturn || !_resultSprite) {
        return;
    }
    const engine::Size button = _btnReturn->getContentSize();
    // A button of 188 x 90 lands at (134, 75), which keeps 40 points free at the side and 30
    // below. In a box 565 wide the other one mirrors it at x 431.
    _btnReturn->setPosition(40 + button.width / 2, 30 + button.height / 2);
    _btnAgain->setPosition(width - button.width / 2 - 40, 30 + button.height / 2);

    engine::Label* captions[] = {_lblTimeCaption, _lblBestCaption, _lblWinsCaption, _lblTotalsCaption};
    engine::Label* values[] = {_lblTimeValue, _lblBestValue, _lblWinsValue, _lblTotalsValue};
    const float rows[] = {kTimeY, kBestY, kWinsY, kTotalsY};
    float widest = 0;
    for (engine::Label* caption : captions) {
        widest = std::max(widest, caption->getContentSize().width);
    }
    // The captions end at the middle of the box unless that would start them left of 60. At width
    // 565 a widest caption of 150 starts at 132.5 and the values at 312.5; one of 260 is held at
    // 60 and pushes the values to 350.
    const float captionX = std::max(width / 2 - widest, 60.0f);
    const float valueX = std::max(captionX + widest + 30, width / 2);
    for (int i = 0; i < 4; ++i) {
        captions[i]->setPosition(captionX, rows[i]);
        values[i]->setPosition(valueX, rows[i]);
    }
    _lblNew->setPosition(valueX + _lblTimeValue->getContentSize().width + 15, kTimeY);
    _resultSprite->setPosition(width / 2, 338);
}

// The time text must be set before the "new" mark is placed, because the mark stands 15 points
// after the end of that text and moves with its width.
void WinMsgBox::setState(GameResult result, float time, float best, int wins, int totals, bool isNewRecord) {
    const char* banner = result == WIN            ? "kelv1_msgbox_result0_0.png"
                         : result == FAIL_TIMEOUT ? "kelv1_msgbox_result2_0.png"
                                                  : "kelv1_msgbox_result1_0.png";
    _resultSprite->setSpriteFrame(banner);
    _lblTimeValue->setString(MyTimer::format(time));
    // The stored "no best yet" would read as a real time of 59:59.
    _lblBestValue->setString(best == kNoBestTime ? "--:--" : MyTimer::format(best));

    const bool endless = !Config::isChallengeGame();
    // The two lower rows and their strips make way for the stars in a challenge game. A strip may
    // be null here if its frame was missing when the dialog was built.
    for (engine::Node* node :
         {static_cast<engine::Node*>(_lblWinsCaption), static_cast<engine::Node*>(_lblWinsValue),
          static_cast<engine::Node*>(_lblTotalsCaption), static_cast<engine::Node*>(_lblTotalsValue),
          _statsNode->getChildByName("back0"), _statsNode->getChildByName("back1")}) {
        if (node) {
            node->setVisible(endless);
        }
    }
    if (endless) {
        _lblWinsValue->setString(std::to_string(wins));
        _lblTotalsValue->setString(std::to_string(totals));
        hideAllStar();
    } else {
        // Only a win is rated by its time. A lost challenge passes 0 and shows three unlit stars
        // instead of none.
        showMutiStar(result == WIN ? calcStar(time) : 0);
    }

    _lblNew->setVisible(isNewRecord);
    _lblNew->setPosition(_lblTimeValue->getPositionX() + _lblTimeValue->getContentSize().width + 15,
                         _lblTimeValue->getPositionY());
}

// Finds a star by its name and, if `create` is set, makes it on first use. Null means an index
// outside 1 to 3, a star not yet made, or a missing frame.
engine::Sprite* WinMsgBox::getStar(int i, bool create) {
    if (i < 1 || i > 3) {
        return nullptr;
    }
    const std::string name = numbered("star%d", i);
    if (auto* star = _statsNode->getChildByName<engine::Sprite>(name)) {
        return star;
    }
    if (!create) {
        return nullptr;
    }
    engine::RefPtr<engine::Sprite> star = engine::Sprite::createWithSpriteFrameName(kStarUnlit);
    if (!star) {
        return nullptr;
    }
    star->setAnchorPoint(engine::Vec2(0.5f, 0));
    // Star 2 is centred and the others stand 112 points to either side: 170.5, 282.5 and 394.5 in
    // a box 565 wide.
    star->setPosition(float(i - 2) * 112 + getBox()->getContentSize().width / 2, -5);
    engine::Sprite* raw = star.get();
    _statsNode->addChild(star, 0, name);
    return raw;
}

void WinMsgBox::showStar(int i, bool lit) {
    if (engine::Sprite* star = getStar(i, true)) {
        star->setVisible(true);
        star->setSpriteFrame(lit ? kStarLit : kStarUnlit);
    }
}

void WinMsgBox::hideStar(int i) {
    // Passes false so that hiding doesn't create a star just to make it invisible.
    if (engine::Sprite* star = getStar(i, false)) {
        star->setVisible(false);
    }
}

void WinMsgBox::hideAllStar() {
    for (int i = 1; i <= 3; ++i) {
        hideStar(i);
    }
}

// Lights the stars from the left: 2 lights the first two and leaves the third unlit. Values beyond
// 0 to 3 are clamped.
void WinMsgBox::showMutiStar(int n) {
    n = std::clamp(n, 0, 3);
    for (int i = 1; i <= 3; ++i) {
        showStar(i, n >= i);
    }
}

// Puts the keyboard focus on playing again, whatever the order of the focus targets.
engine::Node* WinMsgBox::getDefaultButton() {
    return _btnAgain;
}
