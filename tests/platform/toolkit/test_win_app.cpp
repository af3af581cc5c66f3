// The application object and the entry point: one registered application, the title taken
// from the executable's name, InitInstance with and without an event loop, ExitInstance's
// exit code.
#include "platform/toolkit/CWinApp.h"
#include "platform/toolkit/qt/PlatformApplication.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what InitInstance sees of the running application and returns a chosen result;
// ExitInstance counts its calls and returns 5 after a true start and 3 after a false one, so the
// exit code of AfxWinMain shows which path it took.
class StartApp : public CWinApp {
public:
    explicit StartApp(BOOL result) : m_result(result) {}

    BOOL InitInstance() override
    {
        sawApplication = qobject_cast<PlatformApplication*>(QCoreApplication::instance()) != nullptr;
        titleDuringInit = AfxGetAppName();
        // Only a true start posts a zero-delay quit: the timer fires once the event loop runs and
        // ends it, so the test cannot hang.
        if (m_result)
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        return m_result;
    }
    int ExitInstance() override
    {
        ++exits;
        return m_result ? 5 : 3;
    }

    bool sawApplication = false;
    std::string titleDuringInit;
    int exits = 0;

private:
    BOOL m_result;
};

int RunMain(const char* argv0)
{
    // The offscreen platform lets the application object be created with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string program = argv0;
    // argv ends in a null entry as a C main's does; program owns the bytes argv points into, so it
    // must outlive the call.
    std::vector<char*> argv = {program.data(), nullptr};
    return AfxWinMain(1, argv.data());
}

TEST(WinApp, InitInstanceFalseEndsWithoutAnEventLoop)
{
    StartApp app(FALSE);
    ASSERT_EQ(AfxGetApp(), &app);
    // The title drops both folder and extension: "/opt/tools/Lanvista.exe" gives "Lanvista".
    EXPECT_EQ(RunMain("/opt/tools/Lanvista.exe"), 3);
    EXPECT_TRUE(app.sawApplication);
    EXPECT_EQ(app.titleDuringInit, "Lanvista");
    EXPECT_EQ(app.exits, 1);
}

TEST(WinApp, InitInstanceTrueRunsTheLoopUntilItEnds)
{
    StartApp app(TRUE);
    EXPECT_EQ(RunMain("lanvista"), 5);
    EXPECT_EQ(app.titleDuringInit, "lanvista");
    EXPECT_EQ(app.exits, 1);
}

TEST(WinApp, TheFirstApplicationObjectIsTheApplication)
{
    StartApp first(FALSE);
    {
        StartApp second(FALSE);
        EXPECT_EQ(AfxGetApp(), &first);
    }
    EXPECT_EQ(AfxGetApp(), &first);
}

TEST(WinApp, AGivenNameIsTheTitle)
{
    CWinApp app("Named");
    EXPECT_STREQ(AfxGetAppName(), "Named");
}

} // namespace
