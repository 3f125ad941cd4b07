#pragma once
// What a UI rectangle shows: text or a picture. Disabling the component hides it.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class E>
struct EnumInfo;

// Colour (with alpha) and whether it catches the pointer, shared by labels and pictures.
class UiGraphic : public Behaviour {
    RECESS_BEHAVIOUR(UiGraphic, Behaviour)
  public:
    Color color{1, 1, 1, 1};
    bool pointer_target = true;  // false lets touches through to what lies beneath
    static void describe(Schema<UiGraphic>& s);

  protected:
    UiGraphic() = default;
};

enum class UiAlign { Left, Center, Right };

template <>
struct EnumInfo<UiAlign> {
    static constexpr std::pair<const char*, UiAlign> members[] = {
        {"Left", UiAlign::Left}, {"Center", UiAlign::Center}, {"Right", UiAlign::Right}};
};

class UiLabel : public UiGraphic {
    RECESS_BEHAVIOUR(UiLabel, UiGraphic)
  public:
    std::string key;  // the text's key in content/strings; the label then shows its text
    std::vector<std::string> args;  // "n=1200" fills the key's "{n}"
    std::string text;               // what is drawn: the key's text, or what code writes
    float font_size = 24;           // UI units
    UiAlign align = UiAlign::Left;
    static void describe(Schema<UiLabel>& s);
    void on_enable() override;

    // Text is dark and lets touches through unless the scene says otherwise.
    UiLabel() {
        color = {0.2f, 0.2f, 0.2f, 1};
        pointer_target = false;
    }
};

// Round shapes are for touch buttons and the joystick's ring; they catch the pointer only
// inside their ellipse.
enum class UiShape { Rect, Circle, Ring };

template <>
struct EnumInfo<UiShape> {
    static constexpr std::pair<const char*, UiShape> members[] = {
        {"Rect", UiShape::Rect}, {"Circle", UiShape::Circle}, {"Ring", UiShape::Ring}};
};

class UiPicture : public UiGraphic {
    RECESS_BEHAVIOUR(UiPicture, UiGraphic)
  public:
    ResourceRef picture;  // empty: a plain rectangle in `color`
    UiShape shape = UiShape::Rect;
    float ring_thickness = 4;  // UI units
    static void describe(Schema<UiPicture>& s);

    UiPicture() = default;
};

}  // namespace recess
