#pragma once
// The indicator figure: spins without end and takes the colour of the light.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace recess {

template <class T>
class Schema;
class ShapeRenderer;
class FigureRenderer;

class Rotate : public Behaviour {
    RECESS_BEHAVIOUR(Rotate, Behaviour)
  public:
    EntityRef humanRenderMesh;        // the object whose renderer is coloured
    ComponentRef<ShapeRenderer> ren;  // its shape renderer, looked up at start
    // A figure instead of a shape: its body colour is the first material.
    ComponentRef<FigureRenderer> figure;

    static constexpr float kDegreesPerSecond = 100;

    static void describe(Schema<Rotate>& s);
    void start() override;
    void update() override;

  private:
    void colour(bool red);
};

}  // namespace recess
