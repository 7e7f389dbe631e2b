#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace cantorel::testing {

// A test that writes its files into a fresh folder, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    std::string pathOf(const std::string& name) const
    {
        return folder.path().toStdString() + "/" + name;
    }

    std::string writeFile(const std::string& name, const std::string& bytes) const
    {
        const std::string path = pathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The bytes of the file, or nothing when there is no such file.
    static std::optional<std::string> readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QTemporaryDir folder;
};

} // namespace cantorel::testing
