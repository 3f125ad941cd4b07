#pragma once
// Menu lists that fill the run's selection record: the character portraits and the level list.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/resource_refs.h"
#include "game/frame/global_game_settings.h"
#include "game/input/input_manager.h"
#include "game/screens/ui_button_events.h"

namespace recess {

class UiPicture;
class UICharSelectionPortrait;

class UICharSelection : public Behaviour {
    RECESS_BEHAVIOUR(UICharSelection, Behaviour)
  public:
    std::vector<ComponentRef<UICharSelectionPortrait>> portraits;  // its children, in order

    static void describe(Schema<UICharSelection>& s);
    void on_enable() override;
    void on_disable() override;
    void SelectPlayer(const TemplateRef& t);

  private:
    void on_action(const std::string& action, BUTTONSTATE state);
    void move(int step);
    bool built_ = false;
    Subscription actions_;
};

class UICharSelectionPortrait : public Behaviour {
    RECESS_BEHAVIOUR(UICharSelectionPortrait, Behaviour)
  public:
    bool Selected = false;
    TemplateRef PlayerTemplate;
    ComponentRef<UiPicture> HUDPortrait;

    static void describe(Schema<UICharSelectionPortrait>& s);
    void OnClick();
};

class UILevelSelection : public Behaviour {
    RECESS_BEHAVIOUR(UILevelSelection, Behaviour)
  public:
    TemplateRef LevelItemTemplate;
    EntityRef UIGrid;
    std::vector<recess::LevelData> levelData;
    bool selectFirstLevel = true;

    static void describe(Schema<UILevelSelection>& s);
    void on_enable() override;

  private:
    bool built_ = false;
};

class UILevelItem : public UIButtonEvents {
    RECESS_BEHAVIOUR(UILevelItem, UIButtonEvents)
  public:
    recess::LevelData levelData;

    static void describe(Schema<UILevelItem>& s);
    // The entry's button calls Press; the base's own press sound would play a second one.
    void on_submit() override {}
    void on_pointer_up(const UiPointerEvent&) override {}
    void Press();  // what a press or a submit does: its sound, the level id, the load
};

// Lays its children out in rows, left to right: the level list's grid.
class UIGridLayout : public Behaviour {
    RECESS_BEHAVIOUR(UIGridLayout, Behaviour)
  public:
    int columns = 4;
    Vec2 cell{220, 150};
    Vec2 spacing{24, 24};

    static void describe(Schema<UIGridLayout>& s);
    void late_update() override;
    void arrange();
};

}  // namespace recess
