/*
 * Ties a directory on disk to the lifetime of one object: the constructor creates it or throws,
 * and the destructor deletes the whole tree. path_ is set only once the directory exists, so the
 * other methods use it unchecked. Writing and reading resolve names against it in binary mode, so
 * bytes pass unchanged.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vokarin::support {

// A fresh directory under the system's temporary folder, removed with
// everything in it when the test ends.
class TempDir {
public:
    TempDir() {
#ifdef _WIN32
        // No mkdtemp on Windows: random names until one is new.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate =
                std::filesystem::temp_directory_path() / ("vokarin-" + std::to_string(random()));
            // False means the name is already taken, so an existing directory is not adopted and
            // the loop draws again.
            if (std::filesystem::create_directory(candidate)) {
                path_ = candidate;
            }
        }
        if (path_.empty()) {
            throw std::runtime_error("cannot create a temporary directory");
        }
#else
        // mkdtemp overwrites the six X's in place, so it needs a writable string; the directory
        // gets mode 0700.
        std::string pattern = (std::filesystem::temp_directory_path() / "vokarin-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        path_ = pattern;
#endif
    }
    // A copy would delete the same directory a second time, while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        // Without the error code a failed removal would throw out of the destructor and end the
        // program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& path() const {
        return path_;
    }

    // Replaces an existing file; subdirectories in name must already exist.
    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write test file");
        }
    }

    [[nodiscard]] std::string read(std::string_view name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot read test file " + std::string(name));
        }
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};

} // namespace vokarin::support
