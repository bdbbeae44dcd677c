#pragma once

// The gap in points between a dialog's box and its in-dialog ad. Dialogs read
// it as MsgBox::_adsMargin; the ad hook sets it when it places an ad.
struct DialogAdMargin {
    static inline float points = 20.0f;
};
