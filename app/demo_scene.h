#pragma once

#include "engine/geometry.h"
#include "engine/scene.h"

// A scene that shows every engine widget on the game's own images, labels in
// the four scripts the game speaks, and running actions, laid out on the
// 720 x 1280 design area. It loads the seven atlases at once (the game loads
// them in the background); without assets it still shows its panels, labels
// and shapes, and logs what is missing.
//
// Fixed colours at fixed places, so that a screenshot can be checked at
// probe points (design coordinates, y up):
//   kDemoProbeSky      the sky background
//   kDemoProbeOrange   the solid orange panel
//   kDemoProbeVeil     the white panel at half opacity over the sky
//   kDemoProbeSpinner  the centre of the turning red square
//   kDemoProbeRow      the first row of the scroll view (kDemoRowColor)
// The "Tap me" button (kDemoTapButton) counts taps in its title.
engine::RefPtr<engine::Scene> createDemoScene();

inline constexpr engine::Color3B kDemoSky{120, 190, 235};
inline constexpr engine::Color3B kDemoOrange{240, 140, 40};
inline constexpr engine::Color3B kDemoSpinnerColor{230, 60, 60};
inline constexpr engine::Color3B kDemoRowColor{255, 250, 235};

inline constexpr engine::Vec2 kDemoProbeSky{16, 720};
inline constexpr engine::Vec2 kDemoProbeOrange{90, 780};
inline constexpr engine::Vec2 kDemoProbeVeil{410, 780};
inline constexpr engine::Vec2 kDemoProbeSpinner{630, 830};
inline constexpr engine::Vec2 kDemoProbeRow{660, 360};
inline constexpr engine::Vec2 kDemoTapButton{190, 440};
// Where things move (the turning square, the swinging face): a desktop run
// on real time shows them at a slightly different moment.
inline constexpr engine::Rect kDemoMovingAreas[] = {{560, 760, 140, 140}, {540, 500, 120, 120}};
// The band of the four-script label: text pixels differ from the sky there.
inline constexpr engine::Rect kDemoScriptsBand{40, 1085, 640, 50};
