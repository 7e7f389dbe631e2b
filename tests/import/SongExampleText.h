#pragma once

#include <string>

namespace cantorel::testing {

// A short song in G with an introduction, two sung lines and a velocity change.
inline const std::string kExampleSongText =
    "[0]\n"
    "Title=Example Tune\n"
    "Tempo=400\n"
    "Lines=3\n"
    "Length=6\n"
    "Intro=2\n"
    "Key=G\n"
    "[Words]\n"
    "0=\n"
    "1=First line of the song\n"
    "2=\n"
    "3=Second line of the song\n"
    "[Volume]\n"
    "0=90\n"
    "3=110\n"
    "[1]\n"
    "1=143\n"
    "2=147\n"
    "3=150\n"
    "[3]\n"
    "1=143\n"
    "2=62\n"
    "M=62\n"
    "L=1\n"
    "[4]\n"
    "1=64\n"
    "M=64\n"
    "[5]\n"
    "1=50\n"
    "2=66\n"
    "M=66\n"
    "L=3\n"
    "[6]\n"
    "1=0\n";

} // namespace cantorel::testing
