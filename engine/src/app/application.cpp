#include "engine/application.h"

#include <algorithm>
#include <chrono>

#include "engine/audio.h"
#include "engine/detached.h"
#include "engine/frame_cache.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "engine/texture_cache.h"

namespace engine {
namespace {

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
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

Application* Application::getInstance() {
    return gInstance;
}

int Application::getCurrentLanguage() const {
    if (languageOverride_) {
        return *languageOverride_;
    }
    return languageCodeFromLocale(systemLocale_);
}

bool Application::hasView() const {
    return frontEnd_ != nullptr && frontEnd_->hasView();
}

bool Application::createView(std::string_view title, float width, float height, float frameZoom) {
    if (frontEnd_ == nullptr || !frontEnd_->createView(title, width, height, frameZoom)) {
        return false;
    }
    stage_->setFrameSize(
        Size(static_cast<float>(frontEnd_->frameWidth()), static_cast<float>(frontEnd_->frameHeight())));
    return true;
}

void Application::setBackdrop(RefPtr<Texture> texture) {
    if (frontEnd_ != nullptr) {
        frontEnd_->setBackdrop(std::move(texture));
    }
}

void Application::requestScreenshot(std::string path, double afterSeconds) {
    screenshotPath_ = std::move(path);
    screenshotAfter_ = std::max(0.0, afterSeconds);
}

int Application::run(FrontEnd& frontEnd, Stage& stage) {
    if (start(frontEnd, stage)) {
        while (runFrame()) {
            if (nextFrameAt_) {
                frontEnd.waitUntil(*nextFrameAt_);
            }
        }
    }
    return finish();
}

bool Application::start(FrontEnd& frontEnd, Stage& stage) {
    gInstance = this;
    frontEnd_ = &frontEnd;
    stage_ = &stage;
    if (!stage.getSpriteSources().textureForFile && !stage.getSpriteSources().frameForName) {
        stage.setSpriteSources(mediaSpriteSources());
    }
    exitCode_ = 0;
    if (!applicationDidFinishLaunching()) {
        log("the application did not finish launching");
        exitCode_ = 1;
    } else if (!frontEnd.hasView() && !createView("", 720, 1280, 0.5f)) {
        exitCode_ = 1;
    }
    lastStep_ = frontEnd.now();
    running_ = 0.0;
    repaint_ = true;  // the window shows nothing yet
    return exitCode_ == 0;
}

bool Application::runFrame() {
    FrontEnd& frontEnd = *frontEnd_;
    Stage& stage = *stage_;
    nextFrameAt_.reset();
    if (exitCode_ != 0 || stage.hasEnded()) {
        return false;
    }
    const FrontEndEvents events = frontEnd.pollEvents(stage, stage.isAnimating() ? 0.0 : kStoppedWait);
    if (events.frameSizeChanged) {
        stage.setFrameSize(
            Size(static_cast<float>(frontEnd.frameWidth()), static_cast<float>(frontEnd.frameHeight())));
    }
    if (events.enteredBackground && !inBackground_) {
        inBackground_ = true;
        applicationDidEnterBackground();
    }
    if (events.enteredForeground && inBackground_) {
        inBackground_ = false;
        applicationWillEnterForeground();
        lastStep_ = frontEnd.now();  // the time away is not one long frame
    }
    if (events.quit) {
        return false;
    }
    repaint_ = repaint_ || events.repaintNeeded || events.frameSizeChanged || events.enteredForeground;
    if (!stage.isAnimating()) {
        runPendingDetached();
        lastStep_ = frontEnd.now();
        return true;
    }
    const double interval = stage.getAnimationInterval();
    const double now = frontEnd.now();
    const double dt = std::clamp(now - lastStep_, 0.0, kMaxStep);
    lastStep_ = now;
    stage.step(static_cast<float>(dt));
    running_ += dt;
    // The frame nearest to the time asked for: "--after 1" at 60 frames
    // per second is the frame at 1 s, whatever the clock's rounding.
    const bool screenshotDue = !screenshotPath_.empty() && running_ + interval * 0.5 >= screenshotAfter_;
    if (repaint_ || screenshotDue || !stage.getDrawList().sameAsPrevious()) {
        frontEnd.present(stage.getDrawList());
        repaint_ = false;
    }
    runPendingDetached();
    if (screenshotDue) {
        if (!frontEnd.saveScreenshot(screenshotPath_)) {
            exitCode_ = 1;
        }
        return false;
    }
    nextFrameAt_ = now + interval;
    return true;
}

int Application::finish() {
    // An orderly end: saves under way finish (bounded), the texture loader
    // thread is joined, sound stops before the device goes.
    waitForDetached(kShutdownWait);
    TextureCache::shared().shutdown();
    Audio::shared().shutdown();
    frontEnd_ = nullptr;
    stage_ = nullptr;
    gInstance = nullptr;
    return exitCode_;
}

}  // namespace engine
