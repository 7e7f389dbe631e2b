#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Profile (INI-style) file access with the semantics that song files and key maps written for
// the original Windows program rely on:
// - section and key names compare without regard to ASCII case; blanks (spaces and tabs) around
//   names, the '=' and values are ignored, blanks inside names count;
// - a section header is the text up to its ']', trimmed; the first matching section wins and
//   the first matching key in it wins;
// - a value in one matching pair of quotes loses them; text after a value (';' or '#') belongs
//   to the value; a line starting with ';' is a comment;
// - CR LF, LF and lone CR line ends are all read, with or without a final line end;
// - bytes pass through unchanged (a UTF-8 byte order mark at the start is skipped); any file,
//   however large or malformed, reads without a crash.
// No handle is held: every call opens, reads or writes, and closes the file.

namespace cantorel {

/// The value of key in section as an integer: def for a missing or empty value, otherwise an
/// optional sign and the leading decimal digits (none reads as 0), wrapping at 32 bits.
int32_t GetPrivateProfileIntA(std::string_view section, std::string_view key, int32_t def,
                              const std::string& file);

/// Copies the value (or def when the key is missing) into buffer, cut to size - 1 characters and
/// terminated with a NUL; returns the number of characters copied. Size 0 copies nothing.
uint32_t GetPrivateProfileStringA(std::string_view section, std::string_view key, std::string_view def,
                                  char* buffer, uint32_t size, const std::string& file);

/// Sets key in section to value, creating the file, section or key when missing, keeping every
/// other byte as it was: a new key goes after the last non-blank line of its section, a new section
/// at the end, both with the file's own line ends. The file is replaced atomically. Returns false
/// when it could not be written, or when the texts would not read back as written (a line end in
/// any of them, ']' in section, '=' in key, key starting with '[' or ';'); the old file is then
/// untouched.
bool WritePrivateProfileStringA(std::string_view section, std::string_view key, std::string_view value,
                                const std::string& file);

/// One write of a batch: key in section set to value.
struct ProfileWrite {
    std::string section;
    std::string key;
    std::string value;
};

/// Makes the writes in their order as if each were written alone, but reads the file once and
/// replaces it once, so a sweep over a whole key map costs one replace instead of hundreds. A
/// write that alone would be refused is skipped. Returns false when any was refused or the file
/// could not be written; a failed replace leaves the old file as it was. An empty batch writes
/// nothing and succeeds.
bool WritePrivateProfileStrings(std::span<const ProfileWrite> writes, const std::string& file);

} // namespace cantorel
