// The names the game's content uses, for `recess --check`: which fields and operation arguments
// name a sound effect, a screen, an action, an animation trigger or a template, and where the
// names of each kind are declared.
#include "engine/app/content_names.h"

#include "game/body/unit_model.h"
#include "game/input/input_manager.h"

namespace recess {

// Adds to defines and uses but assigns arguments, code_texts and ranges whole, so anything already
// in those three is replaced, and a second call on the same object would double the added rows.
// The rows are plain strings, which the compiler cannot check against the types they name: a
// renamed field, operation or text key has to be renamed here by hand. A key the code passes to tr
// belongs in code_texts, as "level_n" from LevelName::update does. The ranges include timeScale
// and framerate, which LevelInit::awake hands to the world just as the settings hold them.
void describe_content_names(ContentNames& n) {
    // Sound effects are the names of the audio player's list; each entry's clips are sound files.
    n.defines.push_back({"AudioPlayer", "AudioList.name", "sound effect"});
    // "sound" and "sound effect" are two kinds. An entry of AudioList declares a sound effect by
    // its name and refers to a sound file by its clip, so the same list stands in defines for one
    // field and in uses for the other. Swapping the kinds would look up file names among effect
    // names.
    n.uses.push_back({"AudioPlayer", "AudioList.clip", "sound"});
    // Screens are the UI manager's entries.
    n.defines.push_back({"UIManager", "UIMenus.UI_Name", "screen"});

    // Each row gives a type, a field and the kind of name the field holds. The field is spelled as
    // in the type's describe, so the LevelInit rows repeat the strings that LevelInit::describe
    // registers, and a dot steps into a record: "weapon.damageObject.hitSFX" goes through two. The
    // kind ties a row to its declarations: LevelMusic is a sound effect, so its default "Music"
    // refers to an AudioList entry of that name, and showMenuAtStart1 refers to a UI_Name of the
    // UI manager. A new field that holds such a name needs its own row here.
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
        // Text keys of content/strings (a label's own key is checked with the label).
        {"DeviceHint", "keys", "text"},
        {"DeviceHint", "touch", "text"},
        {"DeviceHint", "pad", "text"},
        {"GameOverScrn", "TextRestart", "text"},
        {"GameOverScrn", "TextNextLevel", "text"},
        {"StoreValueLabel", "format", "text"},
        {"CourseHud", "controlsHint", "text"},
        {"Shop", "pickedLabel", "text"},
        {"WatchReplay", "Text", "text"},
        {"WatchReplay", "TextNone", "text"},
        {"WatchBanner", "TextReplay", "text"},
        {"WatchBanner", "TextSlow", "text"},
        {"UILevelSelection", "levelData.levelTitle", "text"},
        {"AdPlatformSettings", "house_ads.title", "text"},
        {"AdPlatformSettings", "house_ads.text", "text"},
        {"AdPlatformSettings", "house_ads.action", "text"},
    };
    // Appended rather than assigned, because uses already holds the clip row pushed above. The
    // bounds come from the array itself, so rows can be added or dropped without keeping a count.
    n.uses.insert(n.uses.end(), std::begin(uses), std::end(uses));

    // These rows are keyed by the operation's name alone, with no type beside it, so two
    // components with an operation of the same name share one row and its argument must mean the
    // same kind in both. PlaySFX and playSFX differ in their first letter and are therefore listed
    // separately.
    n.arguments = {{"PlaySFX", "sound effect"},     {"playSFX", "sound effect"},
                   {"playMusic", "sound effect"},   {"ShowMenu", "screen"},
                   {"SpawnProjectile", "template"}, {"SetAnimatorTrigger", "parameter"}};

    // Actions are declared by no component field above, unlike sound effects and screens, so their
    // names are given outright. The UIButton and InputManager rows refer to this kind. Taking the
    // constants instead of literals means a changed spelling follows by itself, while a newly
    // added action constant still has to be entered here.
    n.fixed["action"] = {actions::Punch,  actions::Kick, actions::Jump,
                         actions::Defend, actions::Run,  actions::Left,
                         actions::Right,  actions::Up,   actions::Down};
    // Tags come from constants in the same way: a changed value is picked up, a new tag needs an
    // entry.
    n.fixed["tag"] = {tags::Player, tags::Enemy, tags::Death, tags::Fin};

    // The texts the code writes itself: switches, formatted lines, the weapons' names
    // ("weapon_" and the weapon's name) and the touch editor's control names.
    n.code_texts = {"language_row",
                    "numbers_on",
                    "numbers_off",
                    "assist_on",
                    "assist_off",
                    "save_replay",
                    "replay_saved",
                    "no_replay",
                    "coins_gained",
                    "level_n",
                    "fps_n",
                    "n_hits",
                    "use_left",
                    "uses_left",
                    "hit_left",
                    "hits_left",
                    "weapon_bottle",
                    "weapon_bricks",
                    "weapon_pipe",
                    "weapon_plank",
                    "shot_moved_on_red",
                    "shot_time_ran_out",
                    "red_light_stop",
                    "green_light_go",
                    "lamp_colours_red_green",
                    "lamp_colours_blue_orange",
                    "best_run_ghost_on",
                    "best_run_ghost_off",
                    "red_in_n_get_ready",
                    "get_ready",
                    "stand_still_n",
                    "course_controls_hint",
                    "press_a_key",
                    "press_a_button",
                    "hold_to_repeat_on",
                    "hold_to_repeat_off",
                    "controls_keys",
                    "controls_pad",
                    "press_a_key_for",
                    "press_a_pad_button_for",
                    "pick_an_action_key",
                    "pick_an_action_button",
                    "joystick",
                    "touch_status",
                    "touch_status_left_handed",
                    "close_in_n",
                    "ad_uses_your_data",
                    "ad_without_your_data",
                    "moves_punch_combo",
                    "moves_kick_combo",
                    "moves_damage_down",
                    "moves_keys_or_pad_only",
                    "moves_running_punch",
                    "moves_running_kick",
                    "moves_on_the_run",
                    "moves_jump_kick",
                    "moves_either",
                    "moves_in_the_air",
                    "moves_ground_punch",
                    "moves_ground_kick",
                    "moves_on_a_fallen_enemy",
                    "moves_weapon",
                    "moves_weapon_what",
                    "moves_block",
                    "moves_hold",
                    "moves_guards_all_round",
                    "moves_guards_the_front",
                    "moves_pad",
                    "moves_touch",
                    "moves_keys"};

    // Settings a designer could type out of all reason: the game would run at them.
    n.ranges = {{"GameSettings", "timeScale", 0, 100},
                {"GameSettings", "framerate", 1, 1000},
                {"GameSettings", "MusicVolume", 0, 1},
                {"GameSettings", "SFXVolume", 0, 1}};
}

}  // namespace recess
