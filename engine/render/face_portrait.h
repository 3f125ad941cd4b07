#pragma once
// A fighter's face as a picture, drawn from its figure's look: skin, hair colour and style, the
// shirt at the shoulders. `FacePortrait` on a UI picture shows the face of a figure in the
// scene (by the figure's object name, or the "Player"-tagged object's) and follows it when the
// look changes (another fighter picked). Until it finds the figure the object shows what it
// had; once the face is up, the object's children (a stand-in of plain shapes) are hidden.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;
class FigureRenderer;

struct FaceLook {
    Color skin{0.96f, 0.78f, 0.64f, 1};
    Color hair{0.2f, 0.15f, 0.1f, 1};
    Color shirt{0.85f, 0.22f, 0.20f, 1};
    int hair_style = 0;  // FigureHair
    bool operator==(const FaceLook&) const = default;
};

FaceLook face_look(const FigureRenderer& figure);

// RGBA, `size` × `size`, top row first; clear where there is no face.
std::vector<uint8_t> draw_face(const FaceLook& look, int size);
// The same picture, drawn once per look and size for the whole process (a face takes some
// milliseconds to draw; every World after the first, and every card of a look, reuses it).
const std::vector<uint8_t>& drawn_face(const FaceLook& look, int size);
// The name that picture goes by in every World, one per look and size.
const std::string& drawn_face_name(const FaceLook& look, int size);

class FacePortrait : public Behaviour {
    RECESS_BEHAVIOUR(FacePortrait, Behaviour)
  public:
    std::string figureObject;  // the object (or its children) with the figure; "" the player
    int size = 128;            // pixels of the picture
    static void describe(Schema<FacePortrait>& s);
    void late_update() override;

  private:
    FaceLook shown_{};
    bool drawn_ = false;
    EntityRef found_;
    std::string name_;
};

}  // namespace recess
