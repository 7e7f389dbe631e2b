// Sequences of single and batched key map writes on an arbitrary starting file; after every step
// each value written so far must read back as written.

#include "files/ProfileFile.h"
#include "fuzz/FuzzInput.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

using cantorel::fuzz::FuzzInput;

// Only spaces and tabs count as blanks here, so a CR or other whitespace at either end stays in
// the text.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// Trims, then lowers ASCII A to Z and nothing else. Sections and keys are compared this way, so "
// Num 1" and "num 1" both become "num 1" and name the same entry.
std::string folded(std::string_view text)
{
    std::string result = trimmed(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return result;
}

/// What a value reads back as: without the blanks around it and one matching pair of enclosing
/// quotes, double or single.
std::string readBack(std::string_view value)
{
    std::string result = trimmed(value);
    // Removes one pair only, and only when both ends hold the same quote: "'x'" becomes x, a lone
    // " of size 1 stays, and "x' keeps both marks.
    if (result.size() >= 2 && (result.front() == '"' || result.front() == '\'') && result.back() == result.front())
        result = result.substr(1, result.size() - 2);
    return result;
}

/// Texts a write must refuse, as it could not read back as written.
bool refused(const cantorel::ProfileWrite& write)
{
    const auto hasLineEnd = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
    // The key is trimmed first, so a key written as " [x" or " ;x" is refused like "[x" or ";x".
    const std::string key = trimmed(write.key);
    return hasLineEnd(write.section) || hasLineEnd(write.key) || hasLineEnd(write.value)
        || write.section.find(']') != std::string::npos || write.key.find('=') != std::string::npos
        || (!key.empty() && (key.front() == '[' || key.front() == ';'));
}

/// Names like those of a key map most of the time, so that writes meet each other's sections.
std::string name(FuzzInput& input, bool section)
{
    // "A" and "a" differ only in case, " Num 1" starts with a blank, and the empty name is
    // included, so folding and trimming are both exercised.
    static constexpr std::array<const char*, 6> sections{"A", "a", " Num 1", "F12", "", "Space"};
    static constexpr std::array<const char*, 6> keys{"1", "2", "8", " 1 ", "x y", ""};
    const uint8_t choice = input.byte();
    // Values 0 to 199, 200 of the 256, pick a fixed name (choice 13 picks index 1). Values 200 to
    // 255 take a free text of up to 12 bytes.
    if (choice < 200)
        return section ? sections[choice % sections.size()] : keys[choice % keys.size()];
    return input.text(12);
}

cantorel::ProfileWrite nextWrite(FuzzInput& input)
{
    cantorel::ProfileWrite write;
    write.section = name(input, true);
    write.key = name(input, false);
    // The value may hold quotes, blanks or line ends; readBack and refused decide what is expected
    // of it.
    write.value = input.text(24);
    return write;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    // The first byte times 8 gives up to 2040 bytes of arbitrary starting file.
    const size_t startLength = static_cast<size_t>(input.byte()) * 8;
    const std::string path = cantorel::fuzz::writeScratchFile("KeyMap.ini", input.bytes(startLength));

    // Keyed by the folded section and key, so a later write to the same name replaces the expected
    // value.
    std::map<std::pair<std::string, std::string>, std::string> written;
    const auto remember = [&](const cantorel::ProfileWrite& write) {
        written[{folded(write.section), folded(write.key)}] = readBack(write.value);
    };
    for (int operation = 0; operation < 24 && !input.empty(); ++operation) {
        // Two operations in three are single writes; the rest are batches.
        if (input.byte() % 3 != 0) {
            const cantorel::ProfileWrite write = nextWrite(input);
            const bool ok = cantorel::WritePrivateProfileStringA(write.section, write.key, write.value, path);
            // Aborts when success does not match the refusal rule, in either direction.
            if (ok == refused(write))
                std::abort();
            if (ok)
                remember(write);
        } else {
            // A batch holds 0 to 5 writes; an empty batch must succeed.
            std::vector<cantorel::ProfileWrite> batch(input.byte() % 6);
            for (cantorel::ProfileWrite& write : batch)
                write = nextWrite(input);
            const bool anyRefused = std::any_of(batch.begin(), batch.end(), refused);
            // The batch must report failure exactly when at least one of its writes is refused.
            if (cantorel::WritePrivateProfileStrings(batch, path) == anyRefused)
                std::abort();
            // The acceptable writes of a batch are expected to land even when the batch reports
            // failure.
            for (const cantorel::ProfileWrite& write : batch)
                if (!refused(write))
                    remember(write);
        }
        for (const auto& [where, value] : written) {
            // Two bytes beyond the value: one for the terminator and one more, so a longer
            // read-back gives a different length instead of being cut to the expected one.
            std::vector<char> buffer(value.size() + 2);
            const uint32_t copied = cantorel::GetPrivateProfileStringA(where.first, where.second, "\x01missing", buffer.data(),
                                                                       static_cast<uint32_t>(buffer.size()), path);
            // The lengths differ if the default comes back truncated, so a lost entry aborts here
            // too.
            if (std::string_view(buffer.data(), copied) != value)
                std::abort();
        }
    }
    return 0;
}
