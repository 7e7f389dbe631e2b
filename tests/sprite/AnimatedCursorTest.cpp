/*
 * Checks the animated cursor reader, both directly through readAnimatedCursor and through
 * QtCursorSprites::loadCursorFromFile, against the shipped Piano.ani and against files built with
 * the AniFile helpers. Well-formed variations must come back with the frames, rates and step order
 * they were written with. Each malformed variation must yield no cursor and handle 0. Every
 * truncation of the shipped file must be refused, and single-byte damage in its headers must
 * either be refused or give a cursor whose steps name only frames that exist.
 */
#include "platform/QtCursorSprites.h"
#include "tests/sprite/AniFile.h"
#include "tests/support/TempFolderTest.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace cantorel {
namespace {

using test::aniFile;
using test::aniParts;
using test::AniParts;
using test::iconFile;
using test::patchU32;
using test::testFrame;

// The data folder macro is a string literal, joined to the rest of the path at compile time.
const QString kOurCursor = QStringLiteral(CANTOREL_DATA_DIR "/pictures/Piano.ani");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened; callers assert non-empty so a missing
    // resource fails loudly instead of passing vacuously.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Projects the steps onto their frame indices, so a whole step order compares as one vector.
std::vector<int> framesOf(const AnimatedCursor& cursor)
{
    std::vector<int> frames;
    for (const AnimatedCursor::Step& step : cursor.steps)
        frames.push_back(step.frame);
    return frames;
}

// Projects the steps onto their display times in jiffies, in step order.
std::vector<uint32_t> ratesOf(const AnimatedCursor& cursor)
{
    std::vector<uint32_t> rates;
    for (const AnimatedCursor::Step& step : cursor.steps)
        rates.push_back(step.jiffies);
    return rates;
}

/// A cursor as a reader may hand it out: frames to show and steps that name only those.
void expectConsistent(const AnimatedCursor& cursor)
{
    // The rules a reader's output must keep: at least one frame and one step, each step's frame
    // inside [0, frames.size()), and no null image.
    ASSERT_FALSE(cursor.frames.isEmpty());
    ASSERT_FALSE(cursor.steps.empty());
    for (const AnimatedCursor::Step& step : cursor.steps) {
        EXPECT_GE(step.frame, 0);
        EXPECT_LT(step.frame, cursor.frames.size());
    }
    for (const QImage& frame : cursor.frames)
        EXPECT_FALSE(frame.isNull());
}

class AnimatedCursorTest : public test::TempFolderTest {
protected:
    // Wraps writeFile so the returned path can go straight to loadCursorFromFile.
    QString write(const std::string& name, const QByteArray& bytes)
    {
        return QString::fromStdString(writeFile(name, bytes));
    }
};

// Six frames, each shown for 15 jiffies in order; (0, 0) must be transparent and (16, 24) opaque,
// and each frame must differ from the one before, so alpha and the animation both survive loading.
TEST_F(AnimatedCursorTest, OurPianoCursorHasSixAnimatedFramesWithAlpha)
{
    QtCursorSprites sprites(folder.path());
    const uintptr_t handle = sprites.loadCursorFromFile(kOurCursor);
    ASSERT_NE(handle, 0u);
    const AnimatedCursor* cursor = sprites.cursor(handle);
    ASSERT_NE(cursor, nullptr);

    EXPECT_EQ(cursor->frames.size(), 6);
    EXPECT_EQ(cursor->size(), QSize(32, 32));
    EXPECT_EQ(framesOf(*cursor), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ratesOf(*cursor), std::vector<uint32_t>(6, 15));
    for (qsizetype i = 0; i < cursor->frames.size(); ++i) {
        const QImage& frame = cursor->frames[i];
        EXPECT_EQ(frame.size(), QSize(32, 32)) << "frame " << i;
        EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0) << "frame " << i << " has a transparent corner";
        EXPECT_EQ(qAlpha(frame.pixel(16, 24)), 255) << "frame " << i << " has an opaque keyboard";
        if (i > 0) {
            EXPECT_NE(frame, cursor->frames[i - 1]) << "frame " << i << " moves on from the one before";
        }
    }
}

TEST_F(AnimatedCursorTest, FramesRatesAndSequenceAreReadAsWritten)
{
    struct Case {
        const char* name;
        std::function<void(AniParts&)> change;
        std::vector<int> frames;
        std::vector<uint32_t> rates;
    };
    // aniParts(3) writes displayRate 10 and no rate chunk, so the default rows expect 10 for each
    // step. The sequence row names frame 0 three times among 5 steps. With stepCount 2 only frames
    // 0 and 1 are stepped, yet all three frames are still read. The name chunk literal converts up
    // to its first NUL, so its body is 3 bytes and riffChunk pads it, which the reader must skip
    // to reach anih.
    const std::vector<Case> cases = {
        {"one rate for every frame", [](AniParts&) {}, {0, 1, 2}, {10, 10, 10}},
        {"a rate for each step",
         [](AniParts& parts) { parts.rates = std::vector<uint32_t>{5, 10, 20}; },
         {0, 1, 2},
         {5, 10, 20}},
        {"a sequence that comes back to a frame",
         [](AniParts& parts) {
             parts.stepCount = 5;
             parts.sequence = std::vector<uint32_t>{0, 1, 0, 2, 0};
             parts.rates = std::vector<uint32_t>{1, 2, 3, 4, 5};
         },
         {0, 1, 0, 2, 0},
         {1, 2, 3, 4, 5}},
        {"fewer steps than frames", [](AniParts& parts) { parts.stepCount = 2; }, {0, 1}, {10, 10}},
        {"icon frames rather than cursor frames",
         [](AniParts& parts) {
             for (int i = 0; i < 3; ++i)
                 parts.icons[size_t(i)] = iconFile(testFrame(i), 1);
         },
         {0, 1, 2},
         {10, 10, 10}},
        {"a name chunk of odd size, padded", [](AniParts& parts) { parts.info = test::riffChunk("INAM", "Odd\0"); },
         {0, 1, 2}, {10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AniParts parts = aniParts(3);
        c.change(parts);
        const std::optional<AnimatedCursor> cursor = readAnimatedCursor(aniFile(parts));
        ASSERT_TRUE(cursor.has_value());
        EXPECT_EQ(framesOf(*cursor), c.frames);
        EXPECT_EQ(ratesOf(*cursor), c.rates);
        ASSERT_EQ(cursor->frames.size(), 3);
        // Icons are written with exact 32-bit pixels and alpha, so after conversion each frame
        // must equal its source pixel for pixel.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(cursor->frames[i].convertToFormat(QImage::Format_ARGB32), testFrame(i)) << "frame " << i;
    }
}

TEST_F(AnimatedCursorTest, MalformedFilesLoadNoCursor)
{
    // Every malformed row starts from this file: changed rebuilds it from altered parts, and
    // patched overwrites one 32-bit word at a given distance past the first occurrence of a chunk
    // id (4 is the size field, 8 is the first body word).
    const QByteArray good = aniFile(aniParts(3));
    auto changed = [](std::function<void(AniParts&)> change) {
        AniParts parts = aniParts(3);
        change(parts);
        return aniFile(parts);
    };
    auto patched = [&good](const char* chunkId, qsizetype after, uint32_t value) {
        QByteArray bytes = good;
        patchU32(bytes, bytes.indexOf(chunkId) + after, value);
        return bytes;
    };
    // Parts of a file, with the RIFF size set to what they hold.
    auto riff = [](QByteArray bytes) {
        // The RIFF size excludes its own 8 bytes of id and size field.
        patchU32(bytes, 4, uint32_t(bytes.size() - 8));
        return bytes;
    };
    QByteArray hugeBitmap = iconFile(testFrame(0));
    // The icon directory takes 6 + 16 = 22 bytes, so the bitmap header starts at 22, and its width
    // follows its 4-byte size field.
    patchU32(hugeBitmap, 22 + 4, 100000); // the bitmap's width
    QByteArray outsideImage = iconFile(testFrame(0));
    patchU32(outsideImage, 6 + 12, 1000000); // the image's offset in its file
    // Places a 5 MiB chunk right after the 12 bytes of "RIFF", size and "ACON"; the rest is the
    // good file, so only the size should cause refusal.
    const QByteArray oversized = riff(good.left(12) + test::riffChunk("junk", QByteArray(5 * 1024 * 1024, 'j'))
                                      + good.mid(12));

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // With no info chunk, anih starts at 12 and its 36-byte body at 20. "header chunk too short"
    // keeps 20 of those bytes and resumes at 12 + 44, past the old 8 + 36 chunk. "two headers"
    // repeats that same 44-byte chunk. "no header" and "no frame list" cut at the first LIST,
    // which is the frame list. "header with another size" rewrites the header's first word, which
    // aniFile sets to 36.
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"not RIFF", QByteArray("RIFX") + good.mid(4)},
        {"RIFF but not ACON", good.left(8) + "AVI " + good.mid(12)},
        {"truncated header", good.left(10)},
        {"truncated inside the frames", good.left(good.size() - 100)},
        {"RIFF size past the end", patched("RIFF", 4, uint32_t(good.size()))},
        {"chunk size past the end", patched("anih", 4, 0xfffffff0u)},
        {"icon size past its list", patched("icon", 4, 0x7fffffffu)},
        {"header chunk too short", riff(good.left(12) + test::riffChunk("anih", good.mid(20, 20)) + good.mid(12 + 44))},
        {"header with another size", patched("anih", 8, 40)},
        {"zero frames", changed([](AniParts& p) { p.frameCount = 0; })},
        {"zero steps", changed([](AniParts& p) { p.stepCount = 0; })},
        {"huge frame count", changed([](AniParts& p) { p.frameCount = 0xffffffffu; })},
        {"huge step count", changed([](AniParts& p) { p.stepCount = 0xffffffffu; })},
        {"more frames counted than given", changed([](AniParts& p) { p.frameCount = 4; })},
        {"more steps than frames and no sequence", changed([](AniParts& p) { p.stepCount = 4; })},
        {"raw bitmap frames", changed([](AniParts& p) { p.flags = 0; })},
        {"no header", riff(good.left(12) + good.mid(good.indexOf("LIST")))},
        {"no frame list", riff(good.left(good.indexOf("LIST")))},
        {"two headers", riff(good.left(12) + good.mid(12, 8 + 36) + good.mid(12))},
        {"sequence naming a missing frame", changed([](AniParts& p) { p.sequence = std::vector<uint32_t>{0, 1, 7}; })},
        {"sequence shorter than the steps", changed([](AniParts& p) { p.sequence = std::vector<uint32_t>{0, 1}; })},
        {"rates shorter than the steps", changed([](AniParts& p) { p.rates = std::vector<uint32_t>{5}; })},
        {"a frame that is no icon", changed([](AniParts& p) { p.icons[1] = QByteArray(300, 'x'); })},
        {"an empty frame", changed([](AniParts& p) { p.icons[2].clear(); })},
        {"a frame claiming a huge bitmap", changed([&](AniParts& p) { p.icons[0] = hugeBitmap; })},
        {"a frame whose image lies outside it", changed([&](AniParts& p) { p.icons[0] = outsideImage; })},
        {"a frame cut short", changed([](AniParts& p) { p.icons[0] = p.icons[0].left(100); })},
        {"larger than any cursor", oversized},
    };
    // Each row is checked in memory and again through a written file with a fresh QtCursorSprites,
    // so a handle from an earlier row cannot mask a result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(readAnimatedCursor(c.bytes).has_value());
        QtCursorSprites sprites(folder.path());
        EXPECT_EQ(sprites.loadCursorFromFile(write("bad.ani", c.bytes)), 0u);
    }
    QtCursorSprites sprites(folder.path());
    EXPECT_NE(sprites.loadCursorFromFile(write("good.ani", good)), 0u) << "the file the rows were made from loads";
}

// An empty path, a file that does not exist and a folder all load handle 0.
TEST_F(AnimatedCursorTest, PathsThatAreNoCursorFileLoadNothing)
{
    QtCursorSprites sprites(folder.path());
    EXPECT_EQ(sprites.loadCursorFromFile(QString()), 0u);
    EXPECT_EQ(sprites.loadCursorFromFile(QString::fromStdString(pathOf("missing.ani"))), 0u);
    EXPECT_EQ(sprites.loadCursorFromFile(folder.path()), 0u);
}

// Tries every proper prefix of the shipped file, from 0 bytes up to one byte short.
TEST_F(AnimatedCursorTest, EveryTruncationOfOurCursorIsRefused)
{
    const QByteArray bytes = readAll(kOurCursor);
    ASSERT_FALSE(bytes.isEmpty());
    for (qsizetype size = 0; size < bytes.size(); ++size)
        ASSERT_FALSE(readAnimatedCursor(bytes.left(size)).has_value()) << "cut to " << size << " bytes";
}

// The damaged span reaches through the first icon: 8 bytes of its chunk header, 22 of its
// directory and 40 of its bitmap header. Each byte there is set in turn to four values; a reader
// may refuse the result, but whatever it accepts must pass expectConsistent.
TEST_F(AnimatedCursorTest, DamagedHeadersReadWithoutHarm)
{
    const QByteArray bytes = readAll(kOurCursor);
    ASSERT_FALSE(bytes.isEmpty());
    // Through the RIFF and chunk headers and the first frame's icon and bitmap headers.
    const qsizetype headers = bytes.indexOf("icon") + 8 + 22 + 40;
    for (qsizetype at = 0; at < headers; ++at) {
        for (const char value : {'\x00', '\x01', '\x7f', '\xff'}) {
            QByteArray damaged = bytes;
            damaged[at] = value;
            const std::optional<AnimatedCursor> cursor = readAnimatedCursor(damaged);
            if (cursor)
                expectConsistent(*cursor);
        }
    }
}

} // namespace
} // namespace cantorel
