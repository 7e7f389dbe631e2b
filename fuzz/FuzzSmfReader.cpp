// The MIDI file reader of the song tool on arbitrary bytes.

#include "files/midi/SmfReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cantorel::midi::ReadResult result = cantorel::midi::readSmf({data, size});
    // A refusal always says what and where; a success says nothing.
    if (result.ok != result.message.empty() || (!result.ok && result.offset > size))
        std::abort();
    return 0;
}
