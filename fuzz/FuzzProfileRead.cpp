// Profile reads of arbitrary file bytes under arbitrary section and key names and buffer sizes.

#include "files/ProfileFile.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cantorel::fuzz::FuzzInput input(data, size);
    const std::string section = input.text(40);
    const std::string key = input.text(40);
    const std::string def = input.text(16);
    // An exact-size buffer, so that a write past its end is caught.
    const uint32_t bufferSize = input.byte();
    const std::string path = cantorel::fuzz::writeScratchFile("profile.ini", input.rest());

    std::vector<char> buffer(bufferSize == 0 ? 1 : bufferSize, '\x7F');
    const uint32_t copied = cantorel::GetPrivateProfileStringA(section, key, def, bufferSize == 0 ? nullptr : buffer.data(),
                                                               bufferSize, path);
    if (bufferSize == 0 ? copied != 0 : copied >= bufferSize || buffer[copied] != '\0')
        std::abort();
    cantorel::GetPrivateProfileIntA(section, key, -7, path);
    return 0;
}
