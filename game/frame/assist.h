#pragma once
// The easier game a player can choose in the settings (kept in the progress store under
// "Assist", off unless chosen): one enemy fewer engages at once, every enemy attack winds up
// longer, and the course warns before the light turns red and shows how long a push on red is
// still forgiven. Nothing else changes.
namespace recess {

class World;

struct AssistTuning {
    int fewerAttackers = 1;       // never below one engaging
    float windUpStretch = 1.35f;  // attack clips play this much slower, their recovery with them
    float redWarning = 3.0f;      // seconds before red that the course starts warning
};

bool assist_on(World& world);
const AssistTuning& assist_tuning();

}  // namespace recess
