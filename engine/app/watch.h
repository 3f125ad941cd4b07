#pragma once
// `recess --watch`: the content folder looked at twice a second; an edit that passes the check
// reloads the scene running (the store and the picked fighter stay, as at any scene load), one
// that fails it keeps the last good scene running with the checker's lines on screen and in
// the log until the content passes again.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/handle.h"

namespace recess {

class World;

class ContentWatch {
  public:
    ContentWatch(World& world, GameHooks game);
    ~ContentWatch();
    ContentWatch(const ContentWatch&) = delete;
    ContentWatch& operator=(const ContentWatch&) = delete;

    // After each frame, with its real length: looks at the folder when half a second passed.
    void after_frame(double real_seconds);
    // Looks now; true when the content changed since the last look.
    bool look();

    const std::vector<std::string>& problems() const { return problems_; }
    int reloads() const { return reloads_; }

  private:
    uint64_t fingerprint() const;
    void show_problems();
    void hide_problems();

    World& world_;
    GameHooks game_;
    std::string dir_;
    uint64_t seen_ = 0;
    double since_look_ = 0;
    std::vector<std::string> problems_;
    EntityRef panel_;
    int reloads_ = 0;
};

}  // namespace recess
