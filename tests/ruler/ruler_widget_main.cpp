// The widget tests need one QApplication for the whole run. Plain widgets paint on the
// "offscreen" platform, so no display is needed; it is also the default here so that test
// discovery (which runs the program without the test's environment) works anywhere.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
