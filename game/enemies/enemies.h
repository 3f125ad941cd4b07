#pragma once
// Enemies and waves: the enemy's actions and decisions, the enemy registry, the waves with
// their area triggers and the hand pointer.
namespace recess {

// Makes the enemies' components known to scene files and templates.
void register_enemies_types();

}  // namespace recess
