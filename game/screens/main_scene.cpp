// The main menu's creation, its loading phase and its entry.

#include "screens/main_scene.h"

#include "config/config.h"
#include "engine/actions.h"
#include "engine/frame_cache.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "host/callbacks.h"

namespace {

// Takes the main menu from loading text to working buttons. When the atlases are already in,
// init() builds everything at once through loadMain(). Otherwise it shows the loading text, and
// onTextureLoaded() finishes the job at the first CE_TEXTURE_LOADED that finds both the atlases in
// and the minimum wait over, in whichever order they come. Building and placing are separate
// steps, so onEnter() can replay the entry animation without creating anything again.
const char* const kTitleFrame = "kelv1_main_flag0_0.png";
constexpr int kLoadingZ = -1;
constexpr float kDotSeconds = 0.5f;

// The loading text with `dots` dots after it.
std::string loadingText(int dots) {
    return Config::getText("STR_LOADDING") + std::string(size_t(dots), '.');
}

}  // namespace

bool MainScene::_minimumWaitOver = false;
int MainScene::_dotCount = 0;
int MainScene::_lastSoundedLetter = -1;

void MainScene::resetProcessState() {
    _minimumWaitOver = false;
    _dotCount = 0;
    _lastSoundedLetter = -1;
}

engine::RefPtr<engine::Scene> MainScene::createScene() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<MainScene> layer = create();
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

bool MainScene::init() {
    if (!BaseScene::init()) {
        return false;
    }
    _titleCreated = _cloudsCreated = _titlePlaced = false;
    _keyListener->setEnabled(false);
    if (Config::isAllTextureLoaded()) {
        // Nothing is placed here; the onEnter() that follows drops the title and flies the buttons
        // in.
        loadMain();
        return true;
    }

    _loading = addLoading(1);
    scheduleOnce(
        [this](float) {
            // The timer sends the event itself. If the atlases came in during the wait, their
            // announcement was turned away, and without this one the loading text would stay. The
            // flag is static, so a menu made after it is set waits for the atlases alone.
            _minimumWaitOver = true;
            getStage()->getEventDispatcher().dispatchCustomEvent("CE_TEXTURE_LOADED");
        },
        kMinimumLoadingSeconds, "DelayShowMainScene");
    engine::RefPtr<engine::CustomListener> listener =
        engine::CustomListener::create("CE_TEXTURE_LOADED", [this] { onTextureLoaded(); });
    _textureListener = listener.get();
    getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void MainScene::onTextureLoaded() {
    // May run for several announcements. The creation flags and _titlePlaced keep the repeats from
    // building or dropping the title twice.
    if (engine::FrameCache::shared().getSpriteFrameByName(kTitleFrame)) {
        createCloud();
        createTitle();
        setTitlePos();
    }
    if (!Config::isAllTextureLoaded() || !_minimumWaitOver) {
        return;
    }
    // Complete once: later announcements (another wait, another load) are not heard.
    getStage()->getEventDispatcher().removeEventListener(_textureListener);
    _textureListener = nullptr;
    if (_loading) {
        _loading->removeFromParent();
        _loading = nullptr;
    }
    loadMain();
    // When loading ends after onEnter(), setMenuBtnsPos() had found no buttons there and returned,
    // so the fly-in has to start here.
    setTitlePos();
    setMenuBtnsPos();
}

void MainScene::onEnter() {
    BaseScene::onEnter();
    _titlePlaced = false;
    setTitlePos();
    setMenuBtnsPos();
    Callbacks::onMainSceneEnter();
}

void MainScene::onVisibleSizeChanged(const engine::Size& visible) {
    BaseScene::onVisibleSizeChanged(visible);
    if (_loading) {
        _loading->setPositionY(_vsize.height / 2);
    }
    layoutClouds();
    layoutTitle();
    layoutMenuBtns();
}

engine::Node* MainScene::addLoading(int withText) {
    const engine::Size area = _vsize;
    if (withText == 0) {
        engine::RefPtr<engine::Sprite> spinner = engine::Sprite::create("local/kelv1_loading0_0.png");
        if (!spinner) {
            return nullptr;
        }
        spinner->setPosition(area.width / 2, area.height / 2);
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        engine::Node* raw = spinner.get();
        addChild(spinner, kLoadingZ);
        return raw;
    }

    engine::RefPtr<engine::Label> label =
        engine::Label::createWithSystemFont(Config::getText("STR_LOADDING") + "   ", "", 64);
    label->enableShadow(engine::Color4B(0, 0, 0, 64), engine::Size(1, -1), 1);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    // Left-anchored at a point worked out once, so the word stands still while its dots change. A
    // 300 wide label on a 720 wide screen starts at 360 - 150 = 210.
    label->setPosition(area.width / 2 - label->getContentSize().width / 2, area.height / 2);
    engine::Label* raw = label.get();
    // Scheduled on the label itself, so the raw pointer is not used after the label is gone.
    label->schedule(
        [raw](float) {
            _dotCount = (_dotCount + 1) % 4;
            raw->setString(loadingText(_dotCount));
        },
        kDotSeconds, "TextLoading");
    addChild(label, kLoadingZ);
    return raw;
}

void MainScene::loadMain() {
    createCloud();
    createTitle();
    createMenuBtns();
    Callbacks::onMainSceneLoaded(this);
    Config::addEffectToBtn(this);
    _keyListener->setEnabled(true);
}
