/*
 * Gives each test its own folder under the system temporary directory, named from the process id
 * and the running test, and deletes the folder with everything in it when the object is destroyed.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace cantorel::test {

/// A fresh folder for the files of one test, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps concurrent test processes apart. Outside a running test, the name
        // ends in "test".
        std::string name = std::string("cantorel-") + std::to_string(::getpid()) + "-"
            + (info ? std::string(info->test_suite_name()) + "-" + info->name() : std::string("test"));
        // Parameterised test names contain '/', which would otherwise create nested folders.
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        // The error code is swallowed so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace cantorel::test
