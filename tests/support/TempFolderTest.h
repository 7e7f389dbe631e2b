#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace cantorel::test {

/// A test that writes its files into a fresh folder, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    std::string pathOf(const std::string& name) const { return folder.path().toStdString() + "/" + name; }

    /// Writes bytes (a string, or a vector or array of bytes) as the file name; returns its path.
    template <typename Bytes>
        requires requires(const Bytes& b) { b.data(); b.size(); }
    std::string writeFile(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = pathOf(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string writeFile(const std::string& name, const char* text) const
    {
        return writeFile(name, std::string_view(text));
    }

    /// The bytes of the file, or nothing when there is no such file.
    static std::optional<std::string> readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    QTemporaryDir folder;
};

} // namespace cantorel::test
