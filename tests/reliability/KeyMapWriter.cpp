// Writes slots of a key map for ever, from write number first on, through the profile writes;
// after each write has returned its number goes to standard output, one a line. The crash test
// kills it at random moments.
//   reliability_keymap_writer <KeyMap.ini> <first>

#include "tests/reliability/KeyMapWrites.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    const std::string path = argv[1];
    for (long index = std::atol(argv[2]);; ++index) {
        const auto writes = cantorel::test::keyMapWritesOf(index);
        const bool ok = writes.size() == 1
            ? cantorel::WritePrivateProfileStringA(writes[0].section, writes[0].key, writes[0].value, path)
            : cantorel::WritePrivateProfileStrings(writes, path);
        if (!ok)
            return 1;
        const std::string line = std::to_string(index) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 1;
    }
}
