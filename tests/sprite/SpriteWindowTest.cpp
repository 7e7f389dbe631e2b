/*
 * Checks QtCursorSprites, which turns a loaded animated cursor into child windows that show its
 * frames on a parent widget. Cursors and windows get numeric handles from one object:
 * loadCursorFromFile gives a cursor handle, createCursorWindow makes an empty child at a place,
 * and setCursorImage fills and sizes that window from a cursor. The handle can later be mapped
 * back to the widget or the cursor data. The tests also cover transparency to painting and to the
 * mouse, handles of the wrong kind or already destroyed, and windows deleted together with their
 * parent.
 */
#include "platform/QtCursorSprites.h"

#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace cantorel {
namespace {

// The animated cursor file every test loads; the macro gives the data folder at build time.
const QString kOurCursor = QStringLiteral(CANTOREL_DATA_DIR "/pictures/Piano.ani");

/// The frame of cursor that the window shows now, or -1.
int shownFrame(QWidget* window, const AnimatedCursor& cursor)
{
    // Only a QLabel shows a pixmap, so any other widget counts as showing no frame.
    auto* label = qobject_cast<QLabel*>(window);
    if (!label)
        return -1;
    // The shown image is brought to one format and then matched against each frame in turn; the
    // first equal frame wins.
    const QImage shown = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (qsizetype i = 0; i < cursor.frames.size(); ++i) {
        if (shown == cursor.frames[i])
            return int(i);
    }
    return -1;
}

// Members are built in declaration order, so the temporary folder exists before the sprites object
// that writes into it. The parent is destroyed before the sprites object.
class SpriteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(400, 300);
        // A child only reports isVisible when its parent is shown as well, so the parent is shown
        // before any window is made.
        parent.show();
        cursorHandle = sprites.loadCursorFromFile(kOurCursor);
        ASSERT_NE(cursorHandle, 0u);
    }

    QTemporaryDir folder;
    QtCursorSprites sprites{folder.path()};
    QWidget parent;
    uintptr_t cursorHandle = 0;
};

TEST_F(SpriteWindowTest, NewWindowIsAnEmptyVisibleChildAtItsPlace)
{
    // A negative x is accepted, as the opening screen places its first copy left of the window.
    const uintptr_t first = sprites.createCursorWindow(parent, -100, 0);
    const uintptr_t second = sprites.createCursorWindow(parent, 538, 420);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    // Windows and cursors share one handle space, so no window handle may equal the cursor's.
    EXPECT_NE(first, cursorHandle);
    EXPECT_NE(second, cursorHandle);

    QWidget* window = sprites.widget(second);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &parent);
    // Until it gets an image, the window has its place but no size.
    EXPECT_EQ(window->geometry(), QRect(538, 420, 0, 0));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), QStringLiteral("CursorSprite"));
    EXPECT_EQ(parent.findChildren<QWidget*>(QStringLiteral("CursorSprite")).size(), 2);
}

TEST_F(SpriteWindowTest, ImageSizesTheWindowAndEachCopyRunsTheFrames)
{
    const AnimatedCursor* cursor = sprites.cursor(cursorHandle);
    ASSERT_NE(cursor, nullptr);
    const uintptr_t first = sprites.createCursorWindow(parent, 10, 20);
    const uintptr_t second = sprites.createCursorWindow(parent, 39, 20);
    sprites.setCursorImage(first, cursorHandle);
    sprites.setCursorImage(second, cursorHandle);

    // Setting the image sizes the window to the 32 by 32 frame and keeps its place.
    EXPECT_EQ(sprites.widget(first)->geometry(), QRect(10, 20, 32, 32));
    EXPECT_EQ(shownFrame(sprites.widget(first), *cursor), 0);
    // The frames only advance while the event loop runs, which qWaitFor provides, for at most two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownFrame(sprites.widget(first), *cursor) == 1; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownFrame(sprites.widget(second), *cursor) == 1; }, 2000));

    // The copies keep their frames when the cursor's handle is destroyed.
    const AnimatedCursor frames = *cursor;
    // A copy of the cursor is kept first, because after destroyCursor the cursor lookup gives
    // null.
    ASSERT_TRUE(sprites.destroyCursor(cursorHandle));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownFrame(sprites.widget(first), frames) == 2; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownFrame(sprites.widget(second), frames) == 2; }, 2000));
}

TEST_F(SpriteWindowTest, SpriteShowsWhatLiesAroundItAndLetsTheMouseThrough)
{
    QPalette red = parent.palette();
    red.setColor(QPalette::Window, Qt::red);
    parent.setPalette(red);
    parent.setAutoFillBackground(true);
    const uintptr_t window = sprites.createCursorWindow(parent, 10, 10);
    sprites.setCursorImage(window, cursorHandle);

    const QImage screen = parent.grab().toImage();
    // The grab's top-left pixel lies on the sprite's own top-left corner, so the parent's red must
    // show through there.
    EXPECT_EQ(screen.pixelColor(10, 10), QColor(Qt::red)) << "a transparent corner of the frame";
    EXPECT_NE(screen.pixelColor(10 + 16, 10 + 24), QColor(Qt::red)) << "the keyboard in the frame";
    // childAt skips the sprite at a point inside its frame, so mouse events reach what lies
    // beneath.
    EXPECT_NE(parent.childAt(10 + 16, 10 + 24), sprites.widget(window));
}

TEST_F(SpriteWindowTest, HandlesAreDestroyedOnceAndOnlyAsTheirKind)
{
    const uintptr_t window = sprites.createCursorWindow(parent, 0, 0);
    EXPECT_FALSE(sprites.isWindow(0));
    EXPECT_FALSE(sprites.isWindow(cursorHandle));
    EXPECT_FALSE(sprites.destroyWindow(cursorHandle));
    EXPECT_FALSE(sprites.destroyCursor(window));
    EXPECT_FALSE(sprites.destroyCursor(0));

    // Both handles are nonzero, so their sum plus one is larger than either and names no cursor.
    sprites.setCursorImage(window, window + cursorHandle + 1);
    EXPECT_EQ(sprites.widget(window)->size(), QSize(0, 0)) << "an unknown cursor leaves the window empty";

    EXPECT_TRUE(sprites.isWindow(window));
    EXPECT_TRUE(sprites.destroyWindow(window));
    EXPECT_FALSE(sprites.isWindow(window));
    EXPECT_FALSE(sprites.destroyWindow(window));
    EXPECT_TRUE(parent.findChildren<QWidget*>(QStringLiteral("CursorSprite")).isEmpty());

    EXPECT_TRUE(sprites.destroyCursor(cursorHandle));
    EXPECT_EQ(sprites.cursor(cursorHandle), nullptr);
    EXPECT_FALSE(sprites.destroyCursor(cursorHandle));
}

TEST_F(SpriteWindowTest, WindowDeletedWithItsParentIsNoLongerAWindow)
{
    auto closing = std::make_unique<QWidget>();
    const uintptr_t window = sprites.createCursorWindow(*closing, 5, 5);
    sprites.setCursorImage(window, cursorHandle);
    ASSERT_TRUE(sprites.isWindow(window));

    // Deleting the parent deletes the child window. The sprites object must notice this, and later
    // calls on the stale handle must do nothing.
    closing.reset();
    EXPECT_FALSE(sprites.isWindow(window));
    EXPECT_EQ(sprites.widget(window), nullptr);
    sprites.setCursorImage(window, cursorHandle);
    EXPECT_FALSE(sprites.destroyWindow(window));

    const uintptr_t next = sprites.createCursorWindow(parent, 5, 5);
    // A new window does not reuse the handle of the deleted one.
    EXPECT_NE(next, window);
    EXPECT_TRUE(sprites.isWindow(next));
    EXPECT_TRUE(sprites.destroyCursor(cursorHandle)) << "the cursor outlives the window that showed it";
}

} // namespace
} // namespace cantorel
