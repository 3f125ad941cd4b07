#pragma once
// Keeps its object in the right hand of the figure drawn above it, so that what the hand holds
// swings with the arm.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

class FigureHand : public Behaviour {
    RECESS_BEHAVIOUR(FigureHand, Behaviour)
  public:
    static void describe(Schema<FigureHand>& s);
    void late_update() override;
};

}  // namespace recess
