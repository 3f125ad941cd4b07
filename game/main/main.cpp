/*
 * Hands the command line and the game's hooks to run_app.
 */
#include "game/game.h"

int main(int argc, char** argv) {
    return recess::run_app(argc, argv, recess::game_hooks());
}
