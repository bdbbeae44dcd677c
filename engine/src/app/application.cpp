/*
 * Drives the program from launch to exit. run() calls start(), repeats runFrame() until it returns
 * false, and calls finish() even when start() failed. A pass polls the front end, runs the
 * background and foreground hooks, checks for reasons to end, then steps the stage and presents
 * its draw list if something changed. The front end and stage are borrowed: start() sets the
 * pointers, finish() clears them, and runFrame() uses them unchecked, so it belongs between the
 * two. Failures travel in _exitCode, which also stops the loop.
 */
#include "engine/application.h"

#include <algorithm>
#include <chrono>
#include <csignal>

#include "engine/audio.h"
#include "engine/detached.h"
#include "engine/end_signals.h"
#include "engine/frame_cache.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "engine/texture_cache.h"

namespace engine {
namespace {

// Set by start(), not by the constructor, so getInstance() is null before a run and again after
// finish().
Application* gInstance = nullptr;

// Longest step the game sees after a stall (a dragged window, a debugger).
constexpr double kMaxStep = 0.25;
// How long a stopped frame loop sleeps waiting for window events.
constexpr double kStoppedWait = 0.1;
// How long the end of the program waits for detached work (record saves).
constexpr std::chrono::milliseconds kShutdownWait{3000};

SpriteSources mediaSpriteSources() {
    SpriteSources sources;
    sources.textureForFile = [](const std::string& file) { return TextureCache::shared().addImage(file); };
    sources.frameForName = [](const std::string& name) {
        return RefPtr<SpriteFrame>(FrameCache::shared().getSpriteFrameByName(name));
    };
    return sources;
}

}  // namespace

Application::Application() = default;

Application::~Application() {
    // Another Application may have started since; only the current one clears the pointer.
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

Application* Application::getInstance() {
    return gInstance;
}

int Application::getCurrentLanguage() const {
    // front() needs a non-empty list, and getPreferredLanguages() puts in at least one code on
    // either path.
    return getPreferredLanguages().front();
}

std::vector<int> Application::getPreferredLanguages() const {
    if (_languageOverride) {
        return {*_languageOverride};
    }
    std::vector<int> codes;
    // System order is kept and repeats stay: "en_US", "en_GB" gives the English code twice.
    for (const std::string& locale : _systemLocales) {
        codes.push_back(languageCodeFromLocale(locale));
    }
    if (codes.empty()) {
        codes.push_back(languageCodeFromLocale(""));
    }
    return codes;
}

bool Application::hasView() const {
    return _frontEnd != nullptr && _frontEnd->hasView();
}

bool Application::createView(std::string_view title, float width, float height, float frameZoom) {
    if (_frontEnd == nullptr || !_frontEnd->createView(title, width, height, frameZoom)) {
        return false;
    }
    // The size is read back from the front end, so the stage gets the frame that was made, not the
    // width and height asked for.
    _stage->setFrameSize(
        Size(static_cast<float>(_frontEnd->frameWidth()), static_cast<float>(_frontEnd->frameHeight())));
    return true;
}

void Application::setBackdrop(RefPtr<Texture> texture) {
    if (_frontEnd != nullptr) {
        _frontEnd->setBackdrop(std::move(texture));
    }
}

void Application::requestScreenshot(std::string path, double afterSeconds) {
    _screenshotPath = std::move(path);
    _screenshotAfter = std::max(0.0, afterSeconds);
}

int Application::run(FrontEnd& frontEnd, Stage& stage) {
    if (start(frontEnd, stage)) {
        while (runFrame()) {
            if (_nextFrameAt) {
                frontEnd.waitUntil(*_nextFrameAt);
            }
        }
    }
    return finish();
}

bool Application::start(FrontEnd& frontEnd, Stage& stage) {
    // These are set before applicationDidFinishLaunching() because createView(), called from
    // there, needs both the front end and the stage.
    gInstance = this;
    _frontEnd = &frontEnd;
    _stage = &stage;
    // A stage with even one source already set keeps its own pair untouched.
    if (!stage.getSpriteSources().textureForFile && !stage.getSpriteSources().frameForName) {
        stage.setSpriteSources(mediaSpriteSources());
    }
    _exitCode = 0;
    if (!applicationDidFinishLaunching()) {
        log("the application did not finish launching");
        _exitCode = 1;
    } else if (!frontEnd.hasView() && !createView("", 720, 1280, 0.5f)) {
        _exitCode = 1;
    }
    // Read after launching, so that load time does not count towards the first step.
    _lastStep = frontEnd.now();
    _running = 0.0;
    _repaint = true;  // the window shows nothing yet
    return _exitCode == 0;
}

bool Application::runFrame() {
    FrontEnd& frontEnd = *_frontEnd;
    Stage& stage = *_stage;
    _nextFrameAt.reset();
    if (_exitCode != 0 || stage.hasEnded()) {
        return false;
    }
    // While animating, the poll does not wait, since run() paces frames with _nextFrameAt; a
    // stopped stage waits here instead.
    const FrontEndEvents events = frontEnd.pollEvents(stage, stage.isAnimating() ? 0.0 : kStoppedWait);
    if (events.frameSizeChanged) {
        stage.setFrameSize(
            Size(static_cast<float>(frontEnd.frameWidth()), static_cast<float>(frontEnd.frameHeight())));
    }
    // The flag lets repeated events run the hook once; when both events come in one poll,
    // background goes first.
    if (events.enteredBackground && !_inBackground) {
        _inBackground = true;
        applicationDidEnterBackground();
    }
    if (events.enteredForeground && _inBackground) {
        _inBackground = false;
        applicationWillEnterForeground();
        _lastStep = frontEnd.now();  // the time away is not one long frame
    }
    if (events.quit) {
        return false;
    }
    if (const int signal = endSignalReceived(); signal != 0) {
        logf("%s received: ending in order", signal == SIGTERM  ? "SIGTERM"
                                             : signal == SIGINT ? "SIGINT"
                                                                : "SIGHUP");
        return false;
    }
    // The request is kept across stopped passes until a frame is presented.
    _repaint = _repaint || events.repaintNeeded || events.frameSizeChanged || events.enteredForeground;
    if (!stage.isAnimating()) {
        runPendingDetached();
        // Moving the clock along keeps the stopped time out of the first step after resuming.
        _lastStep = frontEnd.now();
        return true;
    }
    const double interval = stage.getAnimationInterval();
    const double now = frontEnd.now();
    // A 2 s stall gives a step of 0.25 s, and a clock that went back gives 0. _running adds up
    // these clamped steps, so the screenshot delay counts stepped time, not wall time.
    const double dt = std::clamp(now - _lastStep, 0.0, kMaxStep);
    _lastStep = now;
    stage.step(static_cast<float>(dt));
    _running += dt;
    // The frame nearest to the time asked for: "--after 1" at 60 frames
    // per second is the frame at 1 s, whatever the clock's rounding.
    const bool screenshotDue = !_screenshotPath.empty() && _running + interval * 0.5 >= _screenshotAfter;
    // A due screenshot forces a present, even of an unchanged list, before saveScreenshot() runs.
    if (_repaint || screenshotDue || !stage.getDrawList().sameAsPrevious()) {
        frontEnd.present(stage.getDrawList());
        _repaint = false;
    }
    runPendingDetached();
    if (screenshotDue) {
        if (!frontEnd.saveScreenshot(_screenshotPath)) {
            _exitCode = 1;
        }
        return false;
    }
    // Counted from the start of this frame: with a 16 ms interval and 5 ms of work, the wait is 11
    // ms. A late frame is not made up for by extra steps.
    _nextFrameAt = now + interval;
    return true;
}

int Application::finish() {
    // An orderly end: saves under way finish (bounded), the texture loader
    // thread is joined, sound stops before the device goes.
    waitForDetached(kShutdownWait);
    TextureCache::shared().shutdown();
    Audio::shared().shutdown();
    _frontEnd = nullptr;
    _stage = nullptr;
    gInstance = nullptr;
    return _exitCode;
}

}  // namespace engine
