/*
 * Lets the player pick a fighter and a level, and writes both picks into the world's
 * GlobalGameSettings. Portraits pass their template to it through UICharSelection, by click or by
 * the Left and Right actions. UILevelSelection spawns one entry for each level, numbers it and
 * copies it into the record, and the entry's Press() later stores that number and loads the scene.
 * UIGridLayout places the entries. Both lists build themselves once, on the first enable, and keep
 * what they built when enabled again.
 */
#include "game/menus/selection_lists.h"

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/frame/audio_player.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UICharSelection)
RECESS_DEFINE_BEHAVIOUR(UICharSelectionPortrait)
RECESS_DEFINE_BEHAVIOUR(UILevelSelection)
RECESS_DEFINE_BEHAVIOUR(UILevelItem)
RECESS_DEFINE_BEHAVIOUR(UIGridLayout)

// ---- characters ----

void UICharSelection::describe(Schema<UICharSelection>& s) {
    s.field("portraits", &UICharSelection::portraits);
}

void UICharSelection::on_enable() {
    // The subscription is renewed on every enable because on_disable() drops it; the build below
    // happens once, so coming back to the screen keeps the earlier choice.
    actions_ = InputManager::onInputEvent(world()).subscribe(
        [this](const std::string& action, BUTTONSTATE state) { on_action(action, state); });
    if (built_) return;
    built_ = true;
    // Whatever the field held is replaced by the children that carry a portrait, in child order,
    // which is the order move() steps through.
    portraits.clear();
    for (Entity* child : entity().children())
        if (auto* p = child->get<UICharSelectionPortrait>()) portraits.push_back(p);
    if (portraits.empty()) return;
    if (UICharSelectionPortrait* first = portraits.front().get()) {
        // The first portrait is chosen at once, so the record holds a fighter even if the player
        // never presses anything.
        first->Selected = true;
        SelectPlayer(first->PlayerTemplate);
    }
}

void UICharSelection::on_disable() {
    // The handler captures this list, so a disabled list must not stay subscribed, or it would go
    // on moving the choice unseen.
    actions_.reset();
}

void UICharSelection::SelectPlayer(const TemplateRef& t) {
    // Only the record is written here; the Selected flags are left to the callers.
    world().global<GlobalGameSettings>().Player1Template = t;
}

void UICharSelection::on_action(const std::string& action, BUTTONSTATE state) {
    if (state != BUTTONSTATE::PRESS) return;
    if (action == actions::Left) move(-1);
    if (action == actions::Right) move(1);
}

void UICharSelection::move(int step) {
    // With nothing selected the search leaves the index at 0, so a Right then picks index 1. The
    // size check below covers an empty list.
    int at = 0;
    for (size_t i = 0; i < portraits.size(); ++i)
        if (const UICharSelectionPortrait* p = portraits[i].get(); p && p->Selected) {
            at = static_cast<int>(i);
            break;
        }
    if (UICharSelectionPortrait* p = at < static_cast<int>(portraits.size())
                                         ? portraits[static_cast<size_t>(at)].get()
                                         : nullptr)
        p->Selected = false;
    // Past either end nothing stays selected and the stored choice stands.
    const int next = at + step;
    // With three portraits and the last one selected, Right gives 3, which is outside 0..2, so the
    // record keeps the third fighter.
    if (next < 0 || next >= static_cast<int>(portraits.size())) return;
    if (UICharSelectionPortrait* p = portraits[static_cast<size_t>(next)].get()) {
        p->Selected = true;
        SelectPlayer(p->PlayerTemplate);
    }
}

void UICharSelectionPortrait::describe(Schema<UICharSelectionPortrait>& s) {
    s.field("Selected", &UICharSelectionPortrait::Selected)
        .field("PlayerTemplate", &UICharSelectionPortrait::PlayerTemplate)
        .field("HUDPortrait", &UICharSelectionPortrait::HUDPortrait);
    s.op("OnClick", &UICharSelectionPortrait::OnClick);
}

void UICharSelectionPortrait::OnClick() {
    Selected = true;
    // The list is looked up at the click. If there is none, the flag changes but no template is
    // stored.
    if (UICharSelection* list = world().find_first<UICharSelection>())
        list->SelectPlayer(PlayerTemplate);
}

// ---- levels ----

void UILevelSelection::describe(Schema<UILevelSelection>& s) {
    s.field("LevelItemTemplate", &UILevelSelection::LevelItemTemplate)
        .field("UIGrid", &UILevelSelection::UIGrid)
        .field("levelData", &UILevelSelection::levelData)
        .field("selectFirstLevel", &UILevelSelection::selectFirstLevel);
}

void UILevelSelection::on_enable() {
    // The record outlives this call, so a second run would append every level to it again.
    if (built_) return;
    built_ = true;
    GlobalGameSettings& record = world().global<GlobalGameSettings>();
    Entity* grid = UIGrid.get();
    int counter = 0;
    for (LevelData& entry : levelData) {
        record.LevelData.push_back(entry);
        Entity* copy = world().spawn(LevelItemTemplate, {}, {});
        if (!copy) break;
        if (grid) copy->set_parent(grid);
        // Named by its English title in every language, as tools and logs know it.
        const UiText* text = ui_text(world());
        copy->set_name(std::string(text ? text->english(entry.levelTitle) : entry.levelTitle));
        if (auto* item = copy->get<UILevelItem>()) {
            // The entry keeps its own copy of the level, and the same number goes into the
            // record's copy just pushed, so Press() and the record agree on the id. Numbers start
            // at 0 and advance only for copies that have a UILevelItem.
            item->levelData = entry;
            item->levelData.levelId = counter;
            record.LevelData.back().levelId = counter;
            ++counter;
        }
        // The flag is cleared after the first copy, so the focus goes to the first entry and stays
        // there.
        if (selectFirstLevel) {
            ui_set_selected(world(), copy);
            selectFirstLevel = false;
        }
        if (!copy->children().empty())
            if (auto* title = copy->children().front()->get<UiLabel>()) {
                title->key = entry.levelTitle;  // a text key: it follows the language
                title->text = tr(world(), entry.levelTitle);
            }
        auto* image = copy->get<UiPicture>();
        if (!image) break;  // an entry without an image ends the list
        if (entry.levelSprite.name.empty()) {
            image->set_enabled(false);
            log().info("No level sprite assigned for " + entry.levelTitle);
        } else {
            image->picture = entry.levelSprite;
        }
    }
    // Arranged here as well, so the new entries are in place before the layout's own late update.
    if (grid)
        if (auto* layout = grid->get<UIGridLayout>()) layout->arrange();
}

void UILevelItem::describe(Schema<UILevelItem>& s) {
    s.field("levelData", &UILevelItem::levelData);
    s.op("Press", &UILevelItem::Press);
}

void UILevelItem::Press() {
    world().global<GlobalAudioPlayer>().PlaySFX(SFXOnButtonPress);
    // The id is stored before the load is asked for, so it is in place for whatever the load sets
    // off. A load already under way is not started twice.
    world().global<GlobalGameSettings>().currentLevelId = levelData.levelId;
    if (!loadSceneInProgress) LoadScene(levelData.sceneToLoad);
}

// ---- grid ----

void UIGridLayout::describe(Schema<UIGridLayout>& s) {
    s.field("columns", &UIGridLayout::columns)
        .field("cell", &UIGridLayout::cell)
        .field("spacing", &UIGridLayout::spacing);
}

void UIGridLayout::late_update() {
    // Repeating this every frame picks up children added or removed and changed sizes without any
    // notice from them.
    arrange();
}

void UIGridLayout::arrange() {
    // A column count below 1 is read as 1, which also keeps the divisions below from dividing by
    // zero.
    const int cols = std::max(1, columns);
    int i = 0;
    const auto& kids = entity().children();
    // Rounds up: 10 children in 4 columns give (10 + 3) / 4 = 3 rows.
    const int rows = (static_cast<int>(kids.size()) + cols - 1) / cols;
    const float width = cols * cell.x + (cols - 1) * spacing.x;
    const float height = rows * cell.y + (rows - 1) * spacing.y;
    for (Entity* child : kids) {
        auto* rect = child->get<UiRect>();
        if (!rect) continue;
        const int r = i / cols, c = i % cols;
        rect->anchor_min = rect->anchor_max = {0.5f, 0.5f};
        rect->pivot = {0.5f, 0.5f};
        rect->size_delta = cell;
        // Positions count from the parent's middle, with y upwards. Ten children in 4 columns of
        // 220 by 150 with gaps of 24 make a block of 952 by 498; the first child sits at (-366,
        // 174) and the sixth, row 1 and column 1, at (-122, 0).
        rect->anchored_position = {-width / 2 + cell.x / 2 + c * (cell.x + spacing.x),
                                   height / 2 - cell.y / 2 - r * (cell.y + spacing.y)};
        ++i;
    }
}

}  // namespace recess
