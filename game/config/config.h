#pragma once

// Config: the one name the screens, dialogs and board call for the game's
// services. It holds nothing of its own: each job is a small service in the
// folder it belongs to, and Config inherits their static members so that
// Config::getText, Config::gameSaveData, Config::playEffect and the rest name
// the service's own. Code below this layer calls the services directly.
//
//   current game     records/current_game.h   gameMode, isChallengeGame (and gLevel, gDifficulty)
//   records          records/game_records.h   gameSaveData, levelSaveData, levelUnlocked, dirty flags
//   records rules    records/record_rules.h   recordChallengeGame, recordEndlessGame
//   texts            texts/texts.h            getText, checkLanguage
//   sound effects    media/effects.h          playEffect
//   music            media/music.h            play / resume / stopBackgroundMusic
//   animations       media/animations.h       getOrCreateAnimation
//   atlases          media/atlases.h          textureList, loadTexture, loadAllTexture
//   shaking          media/shaking.h          shakeNode
//   fades            ui/fades.h               showTransition
//   button sounds    ui/button_sounds.h       addEffectToBtn
//   tree walk        ui/node_walk.h           visitNode

#include "media/animations.h"
#include "media/atlases.h"
#include "media/effects.h"
#include "media/music.h"
#include "media/shaking.h"
#include "records/current_game.h"
#include "records/game_records.h"
#include "records/record_rules.h"
#include "texts/texts.h"
#include "ui/button_sounds.h"
#include "ui/fades.h"
#include "ui/node_walk.h"

class Config : public CurrentGame,
               public GameRecords,
               public RecordRules,
               public Texts,
               public Effects,
               public Music,
               public Animations,
               public Atlases,
               public Shaking,
               public Fades,
               public ButtonSounds,
               public NodeWalk {
public:
    // Loads the records (repaired), forces both volumes to 0.8 and
    // hands them to the audio engine, and, when music is on, starts the music
    // 1.2 s later on the current stage's scheduler (one-shot key
    // "delayPlayBGM"; nothing without a stage). Once, at launch.
    static void loadData();
};
