#include <QApplication>

#include <gtest/gtest.h>

// The window tests need one QApplication for the whole run; the platform (offscreen, and the
// screen's size) is chosen by the environment each test is run with, offscreen by default.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
