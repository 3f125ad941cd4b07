// The names the game's content uses, for `recess --check`: which fields and operation arguments
// name a sound effect, a screen, an action, an animation trigger or a template, and where the
// names of each kind are declared.
#include "engine/app/content_names.h"

#include "game/body/unit_model.h"
#include "game/input/input_manager.h"

namespace recess {

void describe_content_names(ContentNames& n) {
    // Sound effects are the names of the audio player's list; each entry's clips are sound files.
    n.defines.push_back({"AudioPlayer", "AudioList.name", "sound effect"});
    n.uses.push_back({"AudioPlayer", "AudioList.clip", "sound"});
    // Screens are the UI manager's entries.
    n.defines.push_back({"UIManager", "UIMenus.UI_Name", "screen"});

    const ContentNames::Field uses[] = {
        {"UIButtonEvents", "SFXOnButtonPress", "sound effect"},
        {"UIButtonEvents", "SFXOnButtonSelect", "sound effect"},
        {"LevelInit", "LevelMusic", "sound effect"},
        {"LevelInit", "showMenuAtStart1", "screen"},
        {"WeaponHUD", "screen", "screen"},
        {"PlayerCombat", "PunchCombo.animTrigger", "parameter"},
        {"PlayerCombat", "KickCombo.animTrigger", "parameter"},
        {"PlayerCombat", "PunchCombo.hitSFX", "sound effect"},
        {"PlayerCombat", "KickCombo.hitSFX", "sound effect"},
        {"PlayerCombat", "knockdownVoiceSFX", "sound effect"},
        {"PlayerCombat", "hitVoiceSFX", "sound effect"},
        {"PlayerCombat", "deathVoiceSFX", "sound effect"},
        {"PlayerCombat", "defenceHitSFX", "sound effect"},
        {"PlayerCombat", "dropSFX", "sound effect"},
        {"PlayerMovement", "jumpUpVoice", "sound effect"},
        {"PlayerMovement", "jumpLandVoice", "sound effect"},
        {"EnemyActions", "AttackList.animTrigger", "parameter"},
        {"EnemyActions", "AttackList.hitSFX", "sound effect"},
        {"BreakableObject", "hitSFX", "sound effect"},
        {"HealthPickup", "pickupSFX", "sound effect"},
        {"TrainingDummy", "HitSound", "sound effect"},
        {"HandPointer", "sfx", "sound effect"},
        {"WeaponPickup", "SFX", "sound effect"},
        {"WeaponPickup", "weapon.useSound", "sound effect"},
        {"WeaponPickup", "weapon.breakSound", "sound effect"},
        {"WeaponPickup", "weapon.damageObject.hitSFX", "sound effect"},
        {"WeaponPickup", "weapon.damageObject.animTrigger", "parameter"},
        {"UIButton", "actionDown", "action"},
        {"UIButton", "actionUp", "action"},
        {"InputManager", "keyBoardControls.Action", "action"},
        {"InputManager", "joypadControls.Action", "action"},
        {"GameSettings", "LevelData.sceneToLoad", "scene"},
        {"UILevelItem", "levelData.sceneToLoad", "scene"},
        {"UILevelSelection", "levelData.sceneToLoad", "scene"},
        // Assets named inside records: the checker sees top-level asset fields by their type.
        {"GameSettings", "LevelData.levelSprite", "resource"},
        {"UILevelItem", "levelData.levelSprite", "resource"},
        {"UILevelSelection", "levelData.levelSprite", "resource"},
        {"PlayerCombat", "PunchCombo.animationClip", "resource"},
        {"PlayerCombat", "KickCombo.animationClip", "resource"},
        {"EnemyActions", "AttackList.animationClip", "resource"},
        {"WeaponPickup", "weapon.damageObject.animationClip", "resource"},
        {"LevelWaves", "kinds.enemy", "template"},
        {"LevelWaves", "boss", "template"},
    };
    n.uses.insert(n.uses.end(), std::begin(uses), std::end(uses));

    n.arguments = {{"PlaySFX", "sound effect"},     {"playSFX", "sound effect"},
                   {"playMusic", "sound effect"},   {"ShowMenu", "screen"},
                   {"SpawnProjectile", "template"}, {"SetAnimatorTrigger", "parameter"}};

    n.fixed["action"] = {actions::Punch,  actions::Kick, actions::Jump,
                         actions::Defend, actions::Run,  actions::Left,
                         actions::Right,  actions::Up,   actions::Down};
    n.fixed["tag"] = {tags::Player, tags::Enemy, tags::Death, tags::Fin};

    // Settings a designer could type out of all reason: the game would run at them.
    n.ranges = {{"GameSettings", "timeScale", 0, 100},
                {"GameSettings", "framerate", 1, 1000},
                {"GameSettings", "MusicVolume", 0, 1},
                {"GameSettings", "SFXVolume", 0, 1}};
}

}  // namespace recess
