#include "files/ProfileFile.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace cantorel {

namespace {

constexpr size_t kFirstReadSize = 64 * 1024;
// Beyond any profile file; also ends the read of endless files such as /dev/zero.
constexpr size_t kLargestFile = 256 * 1024 * 1024;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

enum class FileRead { Read, Missing, Failed };

// The bytes of a file, in a buffer that is not cleared first: a read costs less than clearing.
struct FileBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;

    std::string_view view() const { return {data.get(), size}; }
};

// One read straight into our buffer for any file that fits the first read; larger ones grow it.
FileRead readFileBytes(const std::string& path, FileBytes& bytes)
{
    bytes = FileBytes{};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    std::setvbuf(file, nullptr, _IONBF, 0);
    size_t capacity = kFirstReadSize;
    bytes.data = std::make_unique_for_overwrite<char[]>(capacity);
    for (;;) {
        const size_t wanted = capacity - bytes.size;
        const size_t got = std::fread(bytes.data.get() + bytes.size, 1, wanted, file);
        bytes.size += got;
        if (got < wanted)
            break;
        if (capacity >= kLargestFile) {
            std::fclose(file);
            return FileRead::Failed;
        }
        auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
        std::memcpy(larger.get(), bytes.data.get(), bytes.size);
        bytes.data = std::move(larger);
        capacity *= 2;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? FileRead::Failed : FileRead::Read;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    size_t end = text.size();
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

bool containsLineEnd(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The text of a file with the byte order mark that some editors put first left off.
std::string_view withoutBom(std::string_view text)
{
    return text.starts_with(kUtf8Bom) ? text.substr(kUtf8Bom.size()) : text;
}

struct Line {
    size_t start = 0;
    size_t contentEnd = 0; // the line end's first character, or the end of the text
    size_t next = 0;       // the start of the following line
};

Line lineAt(std::string_view text, size_t start)
{
    Line line{start, start, start};
    while (line.contentEnd < text.size() && !isLineEnd(text[line.contentEnd]))
        ++line.contentEnd;
    line.next = line.contentEnd;
    if (line.next < text.size()) {
        const bool crlf = text[line.next] == '\r' && line.next + 1 < text.size() && text[line.next + 1] == '\n';
        line.next += crlf ? 2 : 1;
    }
    return line;
}

std::string_view contentOf(std::string_view text, const Line& line)
{
    return text.substr(line.start, line.contentEnd - line.start);
}

char firstNonBlank(std::string_view content)
{
    for (char c : content) {
        if (!isBlank(c))
            return c;
    }
    return '\0';
}

// A header names the section of the text after its '[' up to the first ']' or the line end,
// trimmed; compared in place, without looking for the line end first.
bool headerNames(std::string_view text, size_t afterBracket, std::string_view name)
{
    size_t at = afterBracket;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (text.size() - at < name.size())
        return false;
    for (char c : name) {
        if (asciiLower(text[at]) != asciiLower(c))
            return false;
        ++at;
    }
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at == text.size() || text[at] == ']' || isLineEnd(text[at]);
}

bool startsLine(std::string_view text, size_t at)
{
    while (at > 0 && isBlank(text[at - 1]))
        --at;
    return at == 0 || isLineEnd(text[at - 1]);
}

// Sixteen bytes compared at once, by the compiler's vector extension (SSE2, NEON).
using Bytes16 = unsigned char __attribute__((vector_size(16)));
using Mask16 = signed char __attribute__((vector_size(16)));

Bytes16 load16(const char* at)
{
    Bytes16 bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

Bytes16 splat16(int c)
{
    return Bytes16{} + static_cast<unsigned char>(c);
}

// What a header naming a name looks like in its first bytes, for the search below.
struct HeaderPattern {
    explicit HeaderPattern(std::string_view name)
        : first(splat16(name.size() > 0 ? name[0] | kCaseBit : 0)),
          second(splat16(name.size() > 1 ? name[1] | kCaseBit : 0)),
          anyFirst(name.size() > 0 ? Mask16{} : Mask16{} - 1),
          anySecond(name.size() > 1 ? Mask16{} : Mask16{} - 1)
    {
    }

    // Set in each byte of the 16 from at that is a '[' followed by the name's first two
    // characters (ASCII case ignored) or by a blank or control character.
    Mask16 candidates(const char* at) const
    {
        const Bytes16 next = load16(at + 1);
        const Mask16 named = (((next | caseBit) == first) | anyFirst) &
                             (((load16(at + 2) | caseBit) == second) | anySecond);
        return (load16(at) == bracket) & (named | (next <= space));
    }

    static constexpr int kCaseBit = 0x20;
    const Bytes16 bracket = splat16('[');
    const Bytes16 caseBit = splat16(kCaseBit);
    const Bytes16 space = splat16(' ');
    const Bytes16 first;
    const Bytes16 second;
    const Mask16 anyFirst;
    const Mask16 anySecond;
};

// The first '[' that opens a header naming name, or npos. A song holds hundreds of step sections,
// and stopping at each of their headers would cost more than the whole scan: this looks at 32 bytes
// at a time and stops only where the pattern may match.
size_t findHeader(std::string_view text, std::string_view name)
{
    const char* const data = text.data();
    const auto opensHeader = [&](size_t at) { return startsLine(text, at) && headerNames(text, at + 1, name); };
    const HeaderPattern pattern(name);
    size_t at = 0;
    for (; at + 34 <= text.size(); at += 32) {
        const Mask16 low = pattern.candidates(data + at);
        const Mask16 high = pattern.candidates(data + at + 16);
        uint64_t words[4];
        std::memcpy(words, &low, sizeof low);
        std::memcpy(words + 2, &high, sizeof high);
        if ((words[0] | words[1] | words[2] | words[3]) == 0)
            continue;
        for (size_t word = 0; word < 4; ++word) {
            for (uint64_t marks = words[word]; marks != 0;) {
                // A mark is a whole byte; the first in memory is the lowest on little-endian machines.
                const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                                           : 63 - std::countl_zero(marks);
                const size_t byte = std::endian::native == std::endian::little ? bit / 8 : 7 - bit / 8;
                if (opensHeader(at + word * 8 + byte))
                    return at + word * 8 + byte;
                marks &= ~(uint64_t{0xFF} << (bit / 8 * 8));
            }
        }
    }
    for (; at < text.size(); ++at) {
        if (data[at] == '[' && opensHeader(at))
            return at;
    }
    return std::string_view::npos;
}

// The start of the line after the first header naming section, or nothing.
std::optional<size_t> findSectionBody(std::string_view text, std::string_view section)
{
    // A name holding ']' or a line end can never be a header's text.
    if (section.find(']') != std::string_view::npos || containsLineEnd(section))
        return std::nullopt;
    const size_t header = findHeader(text, section);
    if (header == std::string_view::npos)
        return std::nullopt;
    return lineAt(text, header).next;
}

struct KeyLine {
    Line line;
    std::string_view name; // as spelled in the file, trimmed
    std::string_view value;
};

struct SectionScan {
    std::optional<KeyLine> key;
    size_t afterLastNonBlank = 0; // where a new key of the section goes
};

// Walks the section body from start up to the next header: the first line that holds key and the
// end of the last line with anything on it.
SectionScan scanSection(std::string_view text, size_t start, std::string_view key)
{
    SectionScan scan;
    scan.afterLastNonBlank = start;
    for (size_t at = start; at < text.size();) {
        const Line line = lineAt(text, at);
        at = line.next;
        const std::string_view content = contentOf(text, line);
        const char first = firstNonBlank(content);
        if (first == '[')
            break;
        if (trimmed(content).empty())
            continue;
        scan.afterLastNonBlank = line.next;
        if (first == ';')
            continue;
        const size_t equals = content.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(content.substr(0, equals));
        if (equalIgnoringCase(name, key)) {
            scan.key = KeyLine{line, name, trimmed(content.substr(equals + 1))};
            return scan;
        }
    }
    return scan;
}

std::string_view withoutQuotes(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<std::string_view> findValue(std::string_view text, std::string_view section, std::string_view key)
{
    const std::optional<size_t> body = findSectionBody(text, trimmed(section));
    if (!body)
        return std::nullopt;
    const SectionScan scan = scanSection(text, *body, trimmed(key));
    if (!scan.key)
        return std::nullopt;
    return withoutQuotes(scan.key->value);
}

int32_t leadingNumber(std::string_view value)
{
    size_t at = 0;
    while (at < value.size() && isBlank(value[at]))
        ++at;
    bool negative = false;
    if (at < value.size() && (value[at] == '+' || value[at] == '-')) {
        negative = value[at] == '-';
        ++at;
    }
    // Unsigned arithmetic wraps at 32 bits, so numbers of any length narrow without overflow.
    uint32_t number = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
        number = number * 10u + static_cast<uint32_t>(value[at] - '0');
    if (negative)
        number = 0u - number;
    return static_cast<int32_t>(number);
}

// The line end that the file already uses, so that new lines match the old ones.
std::string_view lineEndStyle(std::string_view text)
{
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos || text[at] == '\n')
        return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

bool endsWithLineEnd(std::string_view text)
{
    return !text.empty() && isLineEnd(text.back());
}

// A section, key or value that would not read back as written, or would break the lines around it.
bool writable(std::string_view section, std::string_view key, std::string_view value)
{
    if (containsLineEnd(section) || containsLineEnd(key) || containsLineEnd(value))
        return false;
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos)
        return false;
    const char keyStart = key.empty() ? '\0' : key.front();
    return keyStart != '[' && keyStart != ';';
}

std::string editedText(std::string_view old, std::string_view section, std::string_view key,
                       std::string_view value)
{
    const size_t bomSize = old.size() - withoutBom(old).size();
    const std::string_view text = withoutBom(old);
    const std::string_view lineEnd = lineEndStyle(text);
    std::string edited{old};

    const std::optional<size_t> body = findSectionBody(text, section);
    if (!body) {
        if (!text.empty() && !endsWithLineEnd(text))
            edited.append(lineEnd);
        edited.append("[").append(section).append("]").append(lineEnd);
        edited.append(key).append("=").append(value).append(lineEnd);
        return edited;
    }

    const SectionScan scan = scanSection(text, *body, key);
    if (scan.key) {
        std::string line{scan.key->name};
        line.append("=").append(value);
        edited.replace(bomSize + scan.key->line.start, scan.key->line.contentEnd - scan.key->line.start, line);
        return edited;
    }

    std::string insertion;
    const size_t at = scan.afterLastNonBlank;
    if (at == text.size() && !endsWithLineEnd(text))
        insertion.append(lineEnd);
    insertion.append(key).append("=").append(value).append(lineEnd);
    edited.insert(bomSize + at, insertion);
    return edited;
}

// Replaces the file with text at once: a temporary file in the same folder, then a rename.
bool replaceFile(const std::string& file, const std::string& text)
{
    QSaveFile saveFile(QFile::decodeName(QByteArray::fromStdString(file)));
    // Writing in place could leave half a file behind; a folder we cannot create in is a failure.
    saveFile.setDirectWriteFallback(false);
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered write
    // reports every byte taken, and a later partial flush would let a cut-off file be committed.
    if (!saveFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const auto size = static_cast<qint64>(text.size());
    if (saveFile.write(text.data(), size) != size) {
        saveFile.cancelWriting();
        return false;
    }
    return saveFile.commit();
}

} // namespace

int32_t GetPrivateProfileIntA(std::string_view section, std::string_view key, int32_t def, const std::string& file)
{
    FileBytes bytes;
    readFileBytes(file, bytes);
    const std::optional<std::string_view> value = findValue(withoutBom(bytes.view()), section, key);
    if (!value || value->empty())
        return def;
    return leadingNumber(*value);
}

uint32_t GetPrivateProfileStringA(std::string_view section, std::string_view key, std::string_view def,
                                  char* buffer, uint32_t size, const std::string& file)
{
    if (!buffer || size == 0)
        return 0;
    FileBytes bytes;
    readFileBytes(file, bytes);
    const std::string_view text = findValue(withoutBom(bytes.view()), section, key).value_or(def);
    const size_t count = std::min<size_t>(text.size(), size - 1);
    if (count > 0)
        std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<uint32_t>(count);
}

bool WritePrivateProfileStringA(std::string_view section, std::string_view key, std::string_view value,
                                const std::string& file)
{
    const ProfileWrite write{std::string(section), std::string(key), std::string(value)};
    return WritePrivateProfileStrings(std::span(&write, 1), file);
}

bool WritePrivateProfileStrings(std::span<const ProfileWrite> writes, const std::string& file)
{
    if (file.empty())
        return false;
    FileBytes old;
    if (readFileBytes(file, old) == FileRead::Failed)
        return false;
    std::string text(old.view());
    bool allWritten = true;
    bool changed = false;
    for (const ProfileWrite& write : writes) {
        const std::string_view sectionName = trimmed(write.section);
        const std::string_view keyName = trimmed(write.key);
        if (!writable(sectionName, keyName, write.value)) {
            allWritten = false;
            continue;
        }
        text = editedText(text, sectionName, keyName, write.value);
        changed = true;
    }
    // Nothing to write: an empty batch succeeds without touching the file.
    if (!changed)
        return allWritten;
    return replaceFile(file, text) && allWritten;
}

} // namespace cantorel
