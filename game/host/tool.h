#pragma once

// Tool: the game's door to the host layer that embeds it (ads, the banner,
// in-dialog ads, the rating page, the gift list). Each function calls a
// static method of the host activity class through the engine's HostBridge.
//
// A host lacking a method is a broken build of the host: the call writes its
// log line, asks the engine to end the main loop in order (the records are
// saved on the way out) and hands the caller the fallback result.
// Main thread only; no state.
class Tool {
public:
    static void showAd();
    static void showBanner();
    static void hideBanner();
    static void rateGame();
    // False when the host says it has no rating page to show (the desktop);
    // a host that does not say (a phone's, the browser's) has one. Never
    // ends the game: the question is optional.
    static bool hasRatingPage();
    // The count on the gift icon's badge: 0 no badge, negative no gift icon.
    // -1 when the host cannot answer.
    static int getGiftCount();
    static void giftClick();
    // Non-zero when an in-dialog ad is ready; 0 when the host cannot answer.
    static int hasNativeAd();
    // Shows the in-dialog ad: the placement mode, its width and height and the
    // distance from the top of the screen to its top edge, in points; the host
    // also gets the visible width and height of the screen, truncated.
    static void showNativeAd(int mode, int width, int height, int top);
    static void closeNativeAd();
};
