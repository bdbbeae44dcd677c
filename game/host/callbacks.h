#pragma once

// Callbacks: the hooks through which screens and dialogs ask the host layer
// for its services at fixed moments. Static functions, main thread only.
class Callbacks {
public:
    // The back key on the main menu with no dialog open. True ends the
    // application; false keeps it running (the host shows its rating page
    // instead, once the host bridge is wired up).
    static bool onAppExit();
};
