#pragma once

// The one notice a player gets when the records can be read but not saved (a
// read-only file or folder, a full disk): "records cannot be saved: <why>"
// on a dark band across the top of the first screen, for
// kStoreNoticeSeconds, then fading out. Nothing when the records can be
// saved.

#include "engine/label.h"
#include "engine/node.h"

inline constexpr float kStoreNoticeSeconds = 8.0f;

// Adds the notice to `screen` when the settings store cannot be written, and
// returns its text (null otherwise). The band is the child "StoreNotice".
engine::Label* showStoreNotice(engine::Node* screen);
