#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away. For tests of code that writes files; every test kit above uses this one.
namespace base::testing {

class TemporaryFolder {
public:
    // Throws std::runtime_error when no folder can be made.
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole of a file; "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Writes a file whole, making its folders first.
void writeFile(const std::filesystem::path& path, const std::string& contents);

}  // namespace base::testing
