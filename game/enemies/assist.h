#pragma once
// The easier game a player can choose in the settings (kept in the progress store under
// "Assist", off unless chosen): one enemy fewer engages at once, and every enemy attack winds
// up longer. Nothing else changes.
namespace recess {

class World;

struct AssistTuning {
    int fewerAttackers = 1;       // never below one engaging
    float windUpStretch = 1.35f;  // attack clips play this much slower, their recovery with them
};

bool assist_on(World& world);
const AssistTuning& assist_tuning();

}  // namespace recess
