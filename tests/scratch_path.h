#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace recess::test {

// A path of this test process's own under the temporary folder ("name_PID", with an extension
// kept last), so two checkouts running the suite side by side never share a file or folder.
inline std::filesystem::path scratch_path(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string pid = "_" + std::to_string(::getpid());
    const std::string own =
        dot == std::string::npos ? name + pid : name.substr(0, dot) + pid + name.substr(dot);
    return std::filesystem::temp_directory_path() / own;
}

}  // namespace recess::test
