/*
 * Checks writeCursorFile, showCursorSprite, freeCursor and freeCursorWindow with QtCursorSprites
 * over a temporary folder. writeCursorFile copies the program's Piano.ani into the sprites' temp
 * folder and records the folder and bytes in PlayerState. showCursorSprite then loads that file
 * and places a 32x32 child window of the parent, keeping the last cursor and window handles in the
 * state. The two free calls release only those last handles. Shown copies are found as children of
 * the parent named "CursorSprite".
 */
#include "platform/QtCursorSprites.h"
#include "screens/CursorSprite.h"
#include "tests/support/TempFolderTest.h"

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cantorel {
namespace {

const QString kProgramFolder = QStringLiteral(CANTOREL_DATA_DIR);

/// Our cursors and windows, except that no window can be made.
class WindowlessSprites final : public CursorSprites {
public:
    // Holds a reference, so the wrapped sprites must outlive this object; each test keeps both in
    // the same scope.
    explicit WindowlessSprites(QtCursorSprites& real)
        : real_(real)
    {
    }
    QString tempFolder() override { return real_.tempFolder(); }
    uintptr_t loadCursorFromFile(const QString& path) override { return real_.loadCursorFromFile(path); }
    // Always reports failure, whatever the parent or place, so showCursorSprite takes its
    // no-window path.
    uintptr_t createCursorWindow(QWidget&, int, int) override { return 0; }
    void setCursorImage(uintptr_t window, uintptr_t cursor) override { real_.setCursorImage(window, cursor); }
    bool destroyCursor(uintptr_t cursor) override { return real_.destroyCursor(cursor); }
    bool isWindow(uintptr_t window) const override { return real_.isWindow(window); }
    bool destroyWindow(uintptr_t window) override { return real_.destroyWindow(window); }

private:
    QtCursorSprites& real_;
};

class CursorSpriteTest : public test::TempFolderTest {
protected:
    // The base SetUp runs first; the parent is sized and shown so copies placed inside it have
    // real geometry.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        parent.resize(640, 480);
        parent.show();
    }

    // Ends with a slash to match the form kept in state.tempDir.
    std::string tempDir() const { return folder.path().toStdString() + "/"; }
    // An empty string stands for an unreadable resource, which tests reject before relying on it.
    std::string resource() const { return readFile(kProgramFolder.toStdString() + "/pictures/Piano.ani").value_or(""); }
    // Searches all descendants of the parent, so every copy counts wherever it was placed.
    QList<QWidget*> copies() const { return parent.findChildren<QWidget*>(QStringLiteral("CursorSprite")); }

    QtCursorSprites sprites{folder.path()};
    PlayerState state;
    QWidget parent;
};

// The stale file is 100000 bytes, longer than the resource, so equal sizes afterwards show the
// write truncated it. The listing then shows only kCursorFileName remains in the folder.
TEST_F(CursorSpriteTest, WritingTheCursorReplacesALongerStaleFileWhole)
{
    const std::string stalePath = writeFile("Piano.ani", std::string(100000, 'x'));
    const std::string ours = resource();
    ASSERT_FALSE(ours.empty());

    const std::string path = writeCursorFile(state, sprites, kProgramFolder);

    EXPECT_EQ(path, stalePath);
    EXPECT_EQ(path, tempDir() + "Piano.ani");
    EXPECT_EQ(state.tempDir, tempDir());
    // Compared whole, but reported by size: the bytes would fill the screen.
    EXPECT_TRUE(std::string(state.cursorData.begin(), state.cursorData.end()) == ours);
    const std::string written = readFile(path).value_or("");
    EXPECT_EQ(written.size(), ours.size()) << "nothing of the stale file's tail is left";
    EXPECT_TRUE(written == ours);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{kCursorFileName}) << "no temporary file left";
}

// This program folder has no pictures, so the resource read is empty and the written file has size
// 0. The "missing" fallback has 7 bytes, so an absent file would fail the size check. Nothing can
// load, so no handle or copy appears.
TEST_F(CursorSpriteTest, MissingResourceWritesAnEmptyFileThatShowsNothing)
{
    QTemporaryDir emptyProgram;
    writeFile("Piano.ani", std::string(5000, 'x'));

    const std::string path = writeCursorFile(state, sprites, emptyProgram.path());

    EXPECT_TRUE(state.cursorData.empty());
    EXPECT_EQ(readFile(path).value_or("missing").size(), 0u);
    EXPECT_FALSE(showCursorSprite(state, sprites, path, parent, 0, 0));
    EXPECT_EQ(state.cursorHandle, 0u);
    EXPECT_TRUE(copies().isEmpty());
}

// Each folder makes the write return an empty path while the resource is still read and tempDir
// still records the folder as given. Showing from an empty path must then fail without a handle or
// copy.
TEST_F(CursorSpriteTest, FolderThatCannotBeWrittenShowsNoCopy)
{
    const std::string aFile = writeFile("plain", "not a folder");
    struct Case {
        const char* name;
        QString folder;
        std::string tempDir;
    };
    const std::vector<Case> cases = {
        {"no private folder", QString(), ""},
        {"a folder inside a file", QString::fromStdString(aFile + "/inside/"), aFile + "/inside/"},
        {"a folder that is not there", QString::fromStdString(pathOf("gone") + "/"), pathOf("gone") + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtCursorSprites unwritable(c.folder);
        PlayerState fresh;

        const std::string path = writeCursorFile(fresh, unwritable, kProgramFolder);

        EXPECT_EQ(path, "");
        EXPECT_EQ(fresh.tempDir, c.tempDir);
        EXPECT_FALSE(fresh.cursorData.empty()) << "the cursor is still read";
        EXPECT_FALSE(showCursorSprite(fresh, unwritable, path, parent, 0, 0));
        EXPECT_EQ(fresh.cursorHandle, 0u);
        EXPECT_EQ(fresh.cursorWindow, 0u);
        EXPECT_TRUE(copies().isEmpty());
    }
}

// The file is rewritten before each show; negative x values place copies partly outside the
// parent. Every copy stays a live 32x32 window at its place with a live cursor, and only the
// state's handles move to the last.
TEST_F(CursorSpriteTest, EachShowAddsOneCopyAtItsPlaceAndKeepsTheLastHandles)
{
    const std::vector<QPoint> places = {{-100, 0}, {-71, 0}, {-42, 0}, {-100, 420}};
    std::vector<uintptr_t> windows;
    std::vector<uintptr_t> cursors;
    for (const QPoint& place : places) {
        const std::string path = writeCursorFile(state, sprites, kProgramFolder);
        ASSERT_TRUE(showCursorSprite(state, sprites, path, parent, place.x(), place.y()));
        windows.push_back(state.cursorWindow);
        cursors.push_back(state.cursorHandle);
    }

    ASSERT_EQ(copies().size(), qsizetype(places.size()));
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(sprites.isWindow(windows[i])) << "earlier copies stay on the screen";
        EXPECT_EQ(sprites.widget(windows[i])->geometry(), QRect(places[i], QSize(32, 32)));
        EXPECT_NE(sprites.cursor(cursors[i]), nullptr);
    }
    EXPECT_EQ(state.cursorWindow, windows.back());
    EXPECT_EQ(state.cursorHandle, cursors.back());
}

// Each free returns kTrue once, zeroes its handle, then returns kFalse. The earlier window and
// cursor are left alive, so one copy stays on screen.
TEST_F(CursorSpriteTest, FreeingReleasesOnlyTheLastCursorAndWindowOnce)
{
    EXPECT_EQ(freeCursor(state, sprites), kFalse) << "nothing loaded yet";
    EXPECT_EQ(freeCursorWindow(state, sprites), kFalse) << "nothing made yet";

    const std::string path = writeCursorFile(state, sprites, kProgramFolder);
    ASSERT_TRUE(showCursorSprite(state, sprites, path, parent, 0, 0));
    const uintptr_t earlierCursor = state.cursorHandle;
    const uintptr_t earlierWindow = state.cursorWindow;
    ASSERT_TRUE(showCursorSprite(state, sprites, path, parent, 29, 0));
    const uintptr_t lastWindow = state.cursorWindow;

    EXPECT_EQ(freeCursor(state, sprites), kTrue);
    EXPECT_EQ(state.cursorHandle, 0u);
    EXPECT_EQ(freeCursor(state, sprites), kFalse);
    EXPECT_EQ(freeCursorWindow(state, sprites), kTrue);
    EXPECT_EQ(state.cursorWindow, 0u);
    EXPECT_EQ(freeCursorWindow(state, sprites), kFalse);

    EXPECT_FALSE(sprites.isWindow(lastWindow));
    EXPECT_TRUE(sprites.isWindow(earlierWindow));
    EXPECT_NE(sprites.cursor(earlierCursor), nullptr);
    EXPECT_EQ(copies().size(), 1);
}

// Destroying the parent takes the copy with it, so releasing that window fails. The cursor does
// not belong to the window and is still freed.
TEST_F(CursorSpriteTest, CopyGoneWithItsParentIsNotFreedAgain)
{
    auto closing = std::make_unique<QWidget>();
    const std::string path = writeCursorFile(state, sprites, kProgramFolder);
    ASSERT_TRUE(showCursorSprite(state, sprites, path, *closing, 0, 0));
    const uintptr_t window = state.cursorWindow;

    closing.reset();
    EXPECT_EQ(freeCursorWindow(state, sprites), kFalse);
    EXPECT_EQ(state.cursorWindow, window) << "a failed release keeps the handle";
    EXPECT_EQ(freeCursor(state, sprites), kTrue);
}

// With the cursor already destroyed inside showCursorSprite, freeCursor on the handle kept in the
// state reports kFalse.
TEST_F(CursorSpriteTest, CursorIsDestroyedWhenNoWindowCanBeMade)
{
    WindowlessSprites windowless(sprites);
    const std::string path = writeCursorFile(state, windowless, kProgramFolder);

    EXPECT_FALSE(showCursorSprite(state, windowless, path, parent, 0, 0));
    EXPECT_EQ(state.cursorWindow, 0u);
    ASSERT_NE(state.cursorHandle, 0u) << "the handle of the cursor just loaded is kept";
    EXPECT_EQ(sprites.cursor(state.cursorHandle), nullptr) << "but the cursor is gone";
    EXPECT_EQ(freeCursor(state, windowless), kFalse);
    EXPECT_TRUE(copies().isEmpty());
}

} // namespace
} // namespace cantorel
