#pragma once

#include "app/Screen.h"

#include <gtest/gtest.h>

namespace cantorel::test {

/// A place and size in twips, each within a hundredth of a twip of the expected one.
inline void expectTwips(const TwipsRect& actual, const TwipsRect& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.left, expected.left, 0.01f);
    EXPECT_NEAR(actual.top, expected.top, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

} // namespace cantorel::test
