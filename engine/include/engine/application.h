#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/texture.h"

namespace engine {

class DrawList;
class Stage;

// ---------------------------------------------------------------------------
// Device language
// ---------------------------------------------------------------------------

// The device language as a code. English, Chinese, Korean and Japanese have
// the fixed codes 0, 1, 8 and 9; the others are there so that the game can
// tell "another language" apart, and OTHER covers everything not listed.
enum class LanguageType : int {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    GERMAN = 3,
    SPANISH = 4,
    PORTUGUESE = 5,
    RUSSIAN = 6,
    ITALIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    ARABIC = 10,
    OTHER = 11,
};

// The code of a POSIX or BCP 47 locale name: "zh_CN.UTF-8" and "zh-Hant" are
// Chinese, "ja_JP" Japanese, "ko" Korean, "" / "C" / "POSIX" English; an
// unknown language is OTHER. Case does not matter.
int languageCodeFromLocale(std::string_view locale);

// The value of a `--lang` option: a code number (0 ... 11) or a locale name
// of one of the languages listed above (or "C" / "POSIX": English). Nothing
// for an empty value, a number out of range, text that is no locale name, or
// the name of a language not listed (it would silently read as OTHER).
std::optional<int> parseLanguageOption(std::string_view value);

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

// What the program was asked to do. Each option takes its value as the next
// argument or after '=' ("--scale 0.75", "--scale=0.75").
struct LaunchOptions {
    bool help = false;                      // --help: print the usage, exit 0
    bool version = false;                   // --version: print the version, exit 0
    std::string dataDir;                    // --data-dir DIR: where the settings store lives
    std::optional<int> language;            // --lang CODE: a LanguageType code or a locale name
    std::optional<float> scale;             // --scale F: frame zoom in place of the game's (0.1 ... 4)
    bool fullscreen = false;                // --fullscreen
    bool headless = false;                  // --headless: no window, no sound device
    std::string screenshotPath;             // --screenshot FILE: render to PNG and exit
    std::optional<double> screenshotAfter;  // --after SECONDS (0 ... 3600): when to take it (default 0)
};

// Parses the arguments after the program name. Nothing, with a one-line
// reason in `error` naming the argument, for an unknown option, a missing
// or malformed value, or --after without --screenshot.
std::optional<LaunchOptions> parseLaunchOptions(std::span<const char* const> args, std::string& error);

// The --help text.
std::string launchUsage(std::string_view program);

// ---------------------------------------------------------------------------
// Front end: what a backend does for the main loop
// ---------------------------------------------------------------------------

// What happened at the window system since the last poll, besides input
// (which the front end queues on the stage directly).
struct FrontEndEvents {
    bool quit = false;               // the window was closed or the process asked to stop
    bool enteredBackground = false;  // focus lost or minimised
    bool enteredForeground = false;  // focus back or restored
    bool frameSizeChanged = false;   // the drawable size in pixels changed
    bool repaintNeeded = false;      // the window's content was lost (exposed, shown again)
};

// One window system: the SDL2 desktop window, or the headless offscreen frame.
// Everything here runs on the main thread.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // Opens the view: a window of `width` x `height` design points times
    // `frameZoom` (the desktop may override the zoom from its command line),
    // or an offscreen frame. False, after a log line, when it cannot be made.
    virtual bool createView(std::string_view title, float width, float height, float frameZoom) = 0;
    virtual bool hasView() const = 0;
    virtual void setTitle(std::string_view title) = 0;

    // The size in pixels of the game's frame: the drawable size (on a
    // high-DPI screen larger than the window size in screen coordinates), or
    // the letterboxed box inside it when the window is wider than the game;
    // 0 x 0 without a view.
    virtual int frameWidth() const = 0;
    virtual int frameHeight() const = 0;

    // Queues input on `stage` and reports the rest. Waits up to
    // `waitSeconds` for the first event when there is none (0: do not wait),
    // so that a stopped frame loop sleeps instead of spinning.
    virtual FrontEndEvents pollEvents(Stage& stage, double waitSeconds) = 0;

    // Shows the frame's draw list.
    virtual void present(const DrawList& frame) = 0;

    // Writes the last presented frame to a PNG file; false after a log line.
    virtual bool saveScreenshot(const std::string& path) = 0;

    // An image stretched over the whole window behind the game's frame, so
    // that a window of another shape shows it in place of black bars. Null:
    // black. Front ends without bars (headless) ignore it.
    virtual void setBackdrop(RefPtr<Texture> texture) { (void)texture; }

    // Monotonic time in seconds. The headless front end keeps a virtual clock
    // that advances by exactly one frame interval per frame.
    virtual double now() const = 0;
    // Waits until now() >= `time` without spinning: the desktop sleeps what
    // vsync has not already waited; the headless front end moves its clock.
    virtual void waitUntil(double time) = 0;
};

// ---------------------------------------------------------------------------
// Application
// ---------------------------------------------------------------------------

// The game's application object. The game derives from it and overrides the
// three hooks; the program makes one, hands it a front end and calls run().
//
// run(): installs this object as the current application, gives the stage
// the shared TextureCache and FrameCache as its sprite sources (unless it has
// some already), calls applicationDidFinishLaunching() (which normally
// creates the view through createView() and runs the first scene), opens a
// default view if it did not, and then drives the stage frame by frame until
// Stage::end() is called, the window closes or an end signal comes
// (engine/end_signals.h):
//   1. poll the front end (input is queued on the stage; focus lost or
//      minimised calls applicationDidEnterBackground(), back again
//      applicationWillEnterForeground(), each once per change);
//   2. Stage::step(dt) with dt the time since the previous step (the fixed
//      frame interval on the headless front end), limited to 0.25 s so that
//      a long stall does not jump the game's animations; the first frame,
//      and the first after returning to the foreground, get dt = 0;
//   3. present the draw list, but only when it differs from the frame before
//      (DrawList::sameAsPrevious) or the window needs repainting (first
//      frame, resized, exposed, back in the foreground): a still screen keeps
//      its clocks and timers running without being drawn again; take the
//      screenshot when one was asked for and its time has come (then end);
//   4. wait for the next frame interval (vsync or sleep, never spinning).
// At the end it waits up to 3 s for detached work under way (record saves),
// joins the texture loader thread and shuts the audio down.
// While the stage's frame loop is stopped (Stage::stopAnimation) the loop only
// waits for window events, so a background application uses no processor.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application, or null outside run().
    static Application* getInstance();

    // Launch: set up the view and the design resolution, load what the game
    // needs and run the first scene. Answer false to end at once.
    virtual bool applicationDidFinishLaunching() = 0;
    // The application has gone to the background / is back in the foreground.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The device language as a LanguageType code: the first of
    // getPreferredLanguages().
    int getCurrentLanguage() const;
    // The LanguageType codes of the user's preferred languages, most wanted
    // first: the override alone when setLanguageOverride() fixed it, else one
    // per system locale (English when none is known). A game showing only
    // some languages takes the first it has.
    std::vector<int> getPreferredLanguages() const;
    void setLanguageOverride(std::optional<int> code) { _languageOverride = code; }
    // The system locales the front end reported, most wanted first (empty
    // or "" when unknown).
    void setSystemLocales(std::vector<std::string> locales) { _systemLocales = std::move(locales); }

    // The view of the running front end; false outside run().
    bool hasView() const;
    // Opens the window (see FrontEnd::createView) and gives the stage its
    // frame size. False outside run() or when the view cannot be made.
    bool createView(std::string_view title, float width, float height, float frameZoom);

    // See FrontEnd::setBackdrop; nothing outside run().
    void setBackdrop(RefPtr<Texture> texture);

    // A screenshot of the frame at `afterSeconds` of running time, written to
    // `path`, after which the application ends.
    void requestScreenshot(std::string path, double afterSeconds);

    // Runs the application on `frontEnd` with `stage` until it ends. Returns
    // the process exit code: 0, or 1 when launching or the screenshot failed.
    int run(FrontEnd& frontEnd, Stage& stage);

    // run() in pieces, for a platform whose own loop calls the game once per
    // frame (the browser's animation frames) and must never be blocked:
    // start() launches (false when launching failed), runFrame() is one pass
    // of the frame loop without the wait (false once the application should
    // end) and finish() ends it as run() does, returning the exit code.
    bool start(FrontEnd& frontEnd, Stage& stage);
    bool runFrame();
    int finish();

private:
    FrontEnd* _frontEnd = nullptr;
    Stage* _stage = nullptr;
    std::optional<int> _languageOverride;
    std::vector<std::string> _systemLocales;
    std::string _screenshotPath;
    double _screenshotAfter = 0.0;
    bool _inBackground = false;
    int _exitCode = 0;
    double _lastStep = 0.0;
    double _running = 0.0;
    bool _repaint = true;                // the next frame is presented whether or not it changed
    std::optional<double> _nextFrameAt;  // when the next frame is due; none after a stopped frame
};

}  // namespace engine
