/*
 * Gives a test a directory tree of its own to pass to a World as content_dir. Declare it before
 * that World, so that the folder is still there until the World is destroyed.
 */
#pragma once
// A throw-away content folder written by a test, removed when the test ends.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace recess::test {

class TempContent {
  public:
    TempContent() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes that run at once apart; the counter does so for
        // objects within one process.
        dir_ = std::filesystem::temp_directory_path() /
               ("recess-frame-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_ / "resources");
        std::filesystem::create_directories(dir_ / "scenes");
    }
    ~TempContent() {
        // A failed removal lands in ec instead of throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // `relative` like "resources/UI.json".
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
    std::string dir() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

}  // namespace recess::test
