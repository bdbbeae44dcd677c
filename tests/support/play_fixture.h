#pragma once

// A play screen in miniature for the board tests: the headless harness (a
// stage driven frame by frame with the fake clock), a zone of 720 x 1000
// units inside a parent node (where flags fly), every frame name the board
// uses backed by a small synthetic frame, recorded hooks, and input at design
// points the way a player's fingers and mouse give it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "engine/animation_cache.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/detached.h"
#include "engine/files.h"
#include "engine/frame_cache.h"
#include "engine/random.h"
#include "engine/stage.h"
#include "harness/harness.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"

namespace play_test {

inline constexpr float kFrame = 1.0f / 60.0f;
inline const engine::Size kZoneSize{720, 1000};

// The frames the board, the flags and the face draw, with their untrimmed
// sizes: cells are drawn at 128 px and scaled to 64 units.
inline std::vector<std::pair<std::string, engine::Size>> boardFrames() {
    std::vector<std::pair<std::string, engine::Size>> frames;
    for (const char* name : {"kelv1_cell_normal_0.png", "kelv1_cell_press_0.png", "kelv1_cell_blank_0.png",
                             "kelv1_cell_warning_0.png"}) {
        frames.push_back({name, {128, 128}});
    }
    for (const char* name :
         {"kelv1_flag0_0.png", "kelv1_question0_0.png", "kelv1_mine0_0.png", "kelv1_error0_0.png",
          "kelv1_emoji_smile0_0.png", "kelv1_emoji_smile1_0.png", "kelv1_emoji_sunglasses_0.png",
          "kelv1_emoji_surprised_0.png", "kelv1_emoji_cry_0.png"}) {
        frames.push_back({name, {96, 96}});
    }
    char name[64];
    for (int i = 1; i <= 8; ++i) {
        std::snprintf(name, sizeof name, "kelv1_num0_%02d.png", i);
        frames.push_back({name, {96, 96}});
    }
    for (int i = 1; i <= 23; ++i) {
        std::snprintf(name, sizeof name, "kelv1_explosion0_%02d.png", i);
        frames.push_back({name, {160, 160}});
    }
    return frames;
}

class PlayFixture : public ::testing::Test {
protected:
    // `framePixels`: the harness's window; the default is its own 360 x 640.
    explicit PlayFixture(engine::Size framePixels = {360, 640}) : harness(framePixels) {
        Config::gameMode = 0;
        Config::gameSaveData.effectsOn = 0;
        srand48(1);
        engine::seedRandom(1);
        std::vector<uint8_t> white(4 * 4 * 4, 255);
        texture = engine::Texture::create(4, 4, white);
        for (const auto& [name, size] : boardFrames()) {
            engine::RefPtr<engine::SpriteFrame> frame =
                engine::SpriteFrame::create(texture, {0, 0, 4, 4}, false, {}, size);
            engine::FrameCache::shared().addSpriteFrame(frame, name);
            frameNames[frame.get()] = name;
        }
        stage.setSpriteSources({nullptr, [](const std::string& name) {
                                    return engine::RefPtr<engine::SpriteFrame>(
                                        engine::FrameCache::shared().getSpriteFrameByName(name));
                                }});
        scene = engine::Scene::create();
        screen = engine::Node::create();
        scene->addChild(screen);
        zone = GameZone::create();
        zone->setContentSize(kZoneSize);
        zone->setPosition(0, 112);
        zone->setFlagMoveStartPos({660, 1220});
        zone->onGameOver = [this](GameResult r) {
            results.push_back(r);
            resultTimes.push_back(now);
        };
        zone->onOverAnimationEnd = [this] { overAnimationEnds.push_back(now); };
        zone->onMineCountChange = [this](int n) { mineCounts.push_back(n); };
        zone->onCellPress = [this] { ++presses; };
        zone->onCellRelease = [this] { ++releases; };
        zone->onTouchAfterOver = [this] { ++touchesAfterOver; };
        zone->onNewGame = [this] { events.push_back("newGame"); };
        screen->addChild(zone);
        harness.runScene(scene);
    }

    ~PlayFixture() override {
        engine::waitForDetached(std::chrono::seconds(5));
        engine::AnimationCache::shared().removeAllAnimations();
        engine::FrameCache::shared().removeAllSpriteFrames();
        engine::resetPlatform();
        Config::gameSaveData.effectsOn = 1;
        Config::gameMode = 0;
    }

    // ---- Time -------------------------------------------------------------------------
    void step(float dt = kFrame) {
        clock.advance(dt);
        now = stage.getTotalTime() + double(dt);
        stage.step(dt);
    }
    void advance(double seconds, float dt = kFrame) {
        const int frames = int(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            step(dt);
        }
    }

    // ---- Input at design points (each call ends with one frame) ----------------------
    void queue(engine::InputEvent::Type type, int id, engine::Vec2 at) {
        engine::InputEvent event;
        event.type = type;
        event.id = id;
        event.point = stage.designToPixels(at);
        stage.queueInput(event);
    }
    void down(int id, engine::Vec2 at) {
        queue(engine::InputEvent::Type::TouchBegan, id, at);
        step();
    }
    void move(int id, engine::Vec2 at) {
        queue(engine::InputEvent::Type::TouchMoved, id, at);
        step();
    }
    void up(int id, engine::Vec2 at) {
        queue(engine::InputEvent::Type::TouchEnded, id, at);
        step();
    }
    void tap(engine::Vec2 at) {
        down(0, at);
        up(0, at);
    }
    void mouse(engine::InputEvent::Type type, int button, engine::Vec2 at, float scrollY = 0) {
        engine::InputEvent event;
        event.type = type;
        event.button = button;
        event.point = stage.designToPixels(at);
        event.scroll = {0, scrollY};
        stage.queueInput(event);
        step();
    }
    void rightClick(engine::Vec2 at) {
        mouse(engine::InputEvent::Type::MouseDown, engine::kMouseRight, at);
        mouse(engine::InputEvent::Type::MouseUp, engine::kMouseRight, at);
    }
    void wheel(engine::Vec2 at, float scrollY) {
        mouse(engine::InputEvent::Type::MouseWheel, 0, at, scrollY);
    }

    // ---- The board --------------------------------------------------------------------
    GameSheet* sheet() const { return zone->getSheet(); }
    GameCell* cell(int x, int y) const { return sheet()->getCell(x, y); }
    GameCell::State state(int x, int y) const { return cell(x, y)->getState(); }
    // World point of the centre of cell (x, y).
    engine::Vec2 at(int x, int y) const {
        return sheet()->getCellLayer()->convertToWorldSpace({64.0f * float(x) + 32, 64.0f * float(y) + 32});
    }
    // A new endless game whose mines are then laid out by `rows`, written top
    // row first: '*' a mine, anything else mine-free.
    void newBoard(const std::vector<std::string>& rows) {
        const int height = int(rows.size());
        const int width = int(rows.front().size());
        zone->newGame(width, height, 0);
        GameData& data = sheet()->_board.data();
        data.initData(width, height, 0, Deal::endless());
        int mines = 0;
        for (int r = 0; r < height; ++r) {
            for (int x = 0; x < width; ++x) {
                if (rows[size_t(r)][size_t(x)] == '*') {
                    data.setMine(x, height - 1 - r);
                    ++mines;
                }
            }
        }
        sheet()->_board.setMineCount(mines);
        step();
    }
    // Lays out a position to play from: (x, y) in `state` on the board model,
    // and shown.
    void put(int x, int y, GameCell::State state) {
        sheet()->_board.place(x, y, state);
        cell(x, y)->setState(state, 0);
    }
    // Name of the frame a sprite shows ("" for none or an unknown one).
    std::string frameOf(const engine::Sprite* sprite) const {
        if (!sprite || !sprite->getSpriteFrame()) {
            return "";
        }
        auto it = frameNames.find(sprite->getSpriteFrame());
        return it == frameNames.end() ? "" : it->second;
    }

    // Switches sound effects on and records them: the game's sound files
    // exist (empty) on a search path, and the audio backend records.
    std::shared_ptr<engine::RecordingAudio> recordSounds() {
        // Made once per test program and removed when it ends.
        struct SoundFolder {
            SoundFolder() {
                char pattern[] = "/tmp/kelvara_play_sounds_XXXXXX";
                root = mkdtemp(pattern);
                std::filesystem::create_directories(root + "/sound");
                for (const char* name :
                     {"btn", "btn0", "btn1", "bomb", "bomb0", "win", "lose", "count_down"}) {
                    std::ofstream(root + "/sound/" + name + ".mp3");
                }
            }
            ~SoundFolder() { std::filesystem::remove_all(root); }
            std::string root;
        };
        static const SoundFolder folder;
        engine::Files::shared().addSearchPath(folder.root);
        Config::gameSaveData.effectsOn = 1;
        auto audio = std::make_shared<engine::RecordingAudio>();
        engine::installPlatform({nullptr, nullptr, audio});
        return audio;
    }
    // Effects played so far whose path contains `part`, once every worker is done.
    int effectsContaining(const engine::RecordingAudio& audio, const std::string& part) {
        engine::waitForDetached(std::chrono::seconds(5));
        int count = 0;
        for (const std::string& path : audio.effectsPlayed()) {
            count += path.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // The time stamps of the hooks: the end of the frame about to run.
    void nextFrame() { now = stage.getTotalTime() + stage.getAnimationInterval(); }

    Harness harness;
    engine::Stage& stage = harness.stage();
    engine::FakeClock& clock = harness.clock();
    engine::RefPtr<engine::Texture> texture;
    std::map<const engine::SpriteFrame*, std::string> frameNames;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::Node> screen;
    engine::RefPtr<GameZone> zone;

    std::vector<GameResult> results;
    std::vector<double> resultTimes;        // stage time of each onGameOver
    std::vector<double> overAnimationEnds;  // stage time of each onOverAnimationEnd
    std::vector<int> mineCounts;
    std::vector<std::string> events;
    int presses = 0;
    int releases = 0;
    int touchesAfterOver = 0;
    double now = 0;  // stage time at the end of the frame being run
};

}  // namespace play_test
