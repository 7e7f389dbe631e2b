#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace cantorel::fuzz {

/// Takes the parts of one fuzz input from its front: lengths and choices as single bytes, texts
/// and file contents as byte runs. An input that ends early yields zeros and empty texts.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }

    uint8_t byte()
    {
        return empty() ? 0 : data_[position_++];
    }

    /// A run of up to maxLength bytes, its length taken from the next byte.
    std::string text(size_t maxLength)
    {
        return bytes(byte() % (maxLength + 1));
    }

    std::string bytes(size_t count)
    {
        const size_t taken = std::min(count, size_ - std::min(position_, size_));
        std::string result(reinterpret_cast<const char*>(data_ + position_), taken);
        position_ += taken;
        return result;
    }

    std::string rest() { return bytes(size_ - std::min(position_, size_)); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

/// A folder of this process for the files the targets write, made at first use and removed
/// when the process exits.
class ScratchFolder {
public:
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() / ("cantorel-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline const std::filesystem::path& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path();
}

inline std::string writeScratchFile(const std::string& name, std::string_view bytes)
{
    const std::string path = (scratchFolder() / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace cantorel::fuzz
