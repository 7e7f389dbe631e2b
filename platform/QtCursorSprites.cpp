/*
 * Parses RIFF "ACON" animated cursors into decoded frames and a list of steps, and shows them in
 * labels that cycle through those steps on a timer. readAnimatedCursor checks each size and offset
 * against the bytes before reading. It caps frames, steps, chunks and picture sides, and rejects
 * duplicate chunks, so a malformed file gives nothing rather than part of a cursor.
 * QtCursorSprites gives out numeric handles from one counter for both loaded cursors and created
 * windows. setCursorImage joins the two: the window's label gets a shared reference to the cursor
 * and then animates it by itself.
 */
#include "platform/QtCursorSprites.h"

#include <QByteArrayView>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <utility>

namespace cantorel {

namespace {

// Cursor files are a few kilobytes; anything far larger is not one of ours to show.
constexpr qsizetype kMaxFileBytes = 4 * 1024 * 1024;
constexpr uint32_t kMaxFrames = 256;
constexpr uint32_t kMaxSteps = 1024;
constexpr size_t kMaxChunks = 1024;
constexpr int kMaxFrameSide = 256;
constexpr uint32_t kHeaderBytes = 36;
constexpr uint32_t kFramesAreIcons = 1; // "anih" flag: each frame is an icon or cursor file

// These two read little-endian fields at byte offset at; every caller first checks that the field
// lies inside bytes.
uint16_t u16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<uint16_t>(bytes.data() + at);
}

uint32_t u32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<uint32_t>(bytes.data() + at);
}

// Views into the file's bytes: the four-character id and the body without its pad byte, valid only
// while those bytes live.
struct Chunk {
    QByteArrayView id;
    QByteArrayView body;
};

/// Splits a run of RIFF chunks; false when one runs past the end or there are too many.
bool splitChunks(QByteArrayView bytes, std::vector<Chunk>& chunks)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        // Each chunk starts with a four-byte id and a four-byte little-endian body size. The count
        // limit applies to the whole vector, including chunks it already held before the call.
        if (bytes.size() - at < 8 || chunks.size() == kMaxChunks)
            return false;
        const uint32_t size = u32(bytes, at + 4);
        // Compared after subtracting from the size, in qsizetype, so a huge declared size cannot
        // wrap around.
        if (qsizetype(size) > bytes.size() - at - 8)
            return false;
        chunks.push_back({bytes.sliced(at, 4), bytes.sliced(at + 8, size)});
        // Example: a five-byte body starting at 0 puts the next chunk at 8 + 5 + 1 = 14. An odd
        // last chunk with no pad byte moves at one past the end, which still ends the loop.
        at += 8 + qsizetype(size) + (size & 1); // bodies are padded to an even size
    }
    return true;
}

/// The size an icon image says it has before it is decoded (a BMP without its mask, or a PNG).
QSize declaredSize(QByteArrayView image)
{
    constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
    // A PNG image: IHDR's width and height are big-endian at bytes 16 and 20, and the top bit is
    // masked so they stay non-negative as int.
    if (image.size() >= 24 && image.first(8) == QByteArrayView(kPngSignature, 8))
        return {int(qFromBigEndian<uint32_t>(image.data() + 16) & 0x7fffffff),
                int(qFromBigEndian<uint32_t>(image.data() + 20) & 0x7fffffff)};
    // Otherwise a bitmap info header of at least 40 bytes, with signed width and height at offsets
    // 4 and 8.
    if (image.size() < 40 || u32(image, 0) < 40)
        return {};
    const auto width = int32_t(u32(image, 4));
    const auto height = int32_t(u32(image, 8));
    if (width <= 0 || height <= 0)
        return {};
    // An icon bitmap's height counts the colour image and its mask together, so 32 x 64 declares
    // 32 x 32; a height of 1 halves to 0 and the frame is then rejected as empty.
    return {width, height / 2};
}

/// One frame: an ICO or CUR file whose first image Qt's icon reader decodes; null when it is
/// malformed or larger than a cursor can be.
QImage readFrame(QByteArrayView icon)
{
    constexpr qsizetype kDirectoryBytes = 6;
    constexpr qsizetype kEntryBytes = 16;
    // The directory header is 6 bytes (reserved 0, type 1 for icons or 2 for cursors, image
    // count), followed by one 16-byte entry per image.
    if (icon.size() < kDirectoryBytes + kEntryBytes)
        return {};
    const uint16_t type = u16(icon, 2);
    const uint16_t count = u16(icon, 4);
    if (u16(icon, 0) != 0 || (type != 1 && type != 2) || count == 0
        || icon.size() < kDirectoryBytes + kEntryBytes * count)
        return {};
    // Only the first entry is used: its image size at entry offset 8 and its data offset at 12.
    const uint32_t imageBytes = u32(icon, kDirectoryBytes + 8);
    const uint32_t imageOffset = u32(icon, kDirectoryBytes + 12);
    // The offset is checked first so that icon.size() - imageOffset cannot go negative.
    if (qsizetype(imageOffset) > icon.size() || qsizetype(imageBytes) > icon.size() - imageOffset)
        return {};
    // Checked before decoding, so that a header claiming a vast picture allocates nothing.
    const QSize declared = declaredSize(icon.sliced(imageOffset, imageBytes));
    if (declared.isEmpty() || declared.width() > kMaxFrameSide || declared.height() > kMaxFrameSide)
        return {};
    // The whole file goes to Qt's icon reader, and the decoded size is checked again in case it
    // differs from the declared one.
    const QImage frame = QImage::fromData(icon, "ICO");
    if (frame.isNull() || frame.width() > kMaxFrameSide || frame.height() > kMaxFrameSide)
        return {};
    return frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int intervalMs(uint32_t jiffies)
{
    // Sixtieths of a second become milliseconds in 64 bits, so no uint32 overflows: 6 jiffies give
    // 100 ms, 0 is raised to 1 ms, and anything over a day is cut to a day.
    constexpr int64_t kLongest = 24LL * 60 * 60 * 1000;
    return int(std::clamp<int64_t>(int64_t(jiffies) * 1000 / 60, 1, kLongest));
}

/// A cursor copy on the screen: shows the cursor's steps in turn, each for its time.
class CursorSpriteLabel final : public QLabel {
public:
    explicit CursorSpriteLabel(QWidget& parent)
        : QLabel(&parent)
    {
        setObjectName(QStringLiteral("CursorSprite"));
        // Clicks and moves reach what lies below, as they do through a static picture.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAutoFillBackground(false);
        timer_.setTimerType(Qt::PreciseTimer);
        // Single-shot and restarted by each step with that step's own interval, since steps can
        // last different times.
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &CursorSpriteLabel::onStepTimer);
    }

    void showCursor(std::shared_ptr<const AnimatedCursor> cursor)
    {
        cursor_ = std::move(cursor);
        pixmaps_.clear();
        for (const QImage& frame : cursor_->frames)
            pixmaps_.push_back(QPixmap::fromImage(frame));
        resize(cursor_->size());
        step_ = 0;
        showStep();
    }

private:
    void onStepTimer()
    {
        // Wraps to step 0 after the last. readAnimatedCursor ensures at least one step and that
        // every step's frame indexes pixmaps_.
        step_ = (step_ + 1) % cursor_->steps.size();
        showStep();
    }

    void showStep()
    {
        const AnimatedCursor::Step& step = cursor_->steps[step_];
        setPixmap(pixmaps_[step.frame]);
        // A one-step cursor is a still picture, so no timer is started for it.
        if (cursor_->steps.size() > 1)
            timer_.start(intervalMs(step.jiffies));
    }

    std::shared_ptr<const AnimatedCursor> cursor_;
    std::vector<QPixmap> pixmaps_;
    size_t step_ = 0;
    QTimer timer_;
};

} // namespace

std::optional<AnimatedCursor> readAnimatedCursor(const QByteArray& bytes)
{
    const QByteArrayView file(bytes);
    // The RIFF header is 12 bytes: "RIFF", a little-endian size, then the form type "ACON".
    if (file.size() < 12 || file.size() > kMaxFileBytes || file.first(4) != "RIFF" || file.sliced(8, 4) != "ACON")
        return std::nullopt;
    const uint32_t riffBytes = u32(file, 4);
    // riffBytes counts the form type and every chunk after it, so it must cover the four form-type
    // bytes and fit in the file; bytes past it are ignored.
    if (riffBytes < 4 || qsizetype(riffBytes) > file.size() - 8)
        return std::nullopt;
    std::vector<Chunk> chunks;
    if (!splitChunks(file.sliced(12, riffBytes - 4), chunks))
        return std::nullopt;

    std::optional<QByteArrayView> header;
    std::optional<QByteArrayView> rates;
    std::optional<QByteArrayView> sequence;
    std::optional<std::vector<Chunk>> icons;
    // A second anih, rate, seq or frame list rejects the file; chunks with other ids and LIST
    // chunks of another type are skipped.
    for (const Chunk& chunk : chunks) {
        if (chunk.id == "anih") {
            if (header)
                return std::nullopt;
            header = chunk.body;
        } else if (chunk.id == "rate") {
            if (rates)
                return std::nullopt;
            rates = chunk.body;
        } else if (chunk.id == "seq ") {
            if (sequence)
                return std::nullopt;
            sequence = chunk.body;
        } else if (chunk.id == "LIST" && chunk.body.size() >= 4 && chunk.body.first(4) == "fram") {
            if (icons)
                return std::nullopt;
            // The frame list's chunks go into a fresh vector, so they have a chunk limit of their
            // own.
            icons.emplace();
            if (!splitChunks(chunk.body.sliced(4), *icons))
                return std::nullopt;
        }
    }
    // The anih header must declare itself 36 bytes long. Its fields are the frame count at 4, the
    // step count at 8, the default rate in jiffies at 28 and the flags at 32.
    if (!header || !icons || header->size() < qsizetype(kHeaderBytes) || u32(*header, 0) != kHeaderBytes)
        return std::nullopt;
    const uint32_t frameCount = u32(*header, 4);
    const uint32_t stepCount = u32(*header, 8);
    const uint32_t displayRate = u32(*header, 28);
    const uint32_t flags = u32(*header, 32);
    if (frameCount == 0 || frameCount > kMaxFrames || stepCount == 0 || stepCount > kMaxSteps
        || !(flags & kFramesAreIcons) || icons->size() != frameCount)
        return std::nullopt;
    // Without a sequence, step i shows frame i.
    if (!sequence && stepCount > frameCount)
        return std::nullopt;
    // seq and rate hold one four-byte value per step; any extra values are ignored.
    if (sequence && sequence->size() / 4 < qsizetype(stepCount))
        return std::nullopt;
    if (rates && rates->size() / 4 < qsizetype(stepCount))
        return std::nullopt;

    AnimatedCursor cursor;
    for (const Chunk& icon : *icons) {
        // A frame chunk with an id other than "icon", or one that fails to decode, rejects the
        // whole cursor.
        QImage frame = icon.id == "icon" ? readFrame(icon.body) : QImage();
        if (frame.isNull())
            return std::nullopt;
        cursor.frames.push_back(std::move(frame));
    }
    for (uint32_t i = 0; i < stepCount; ++i) {
        // Example: two frames and the sequence 0, 1, 1, 0 give four steps; a sequence entry of 2
        // would reject the file.
        const uint32_t frame = sequence ? u32(*sequence, 4 * i) : i;
        if (frame >= frameCount)
            return std::nullopt;
        // Each step takes its own rate when a rate chunk exists, otherwise the header's rate.
        cursor.steps.push_back({int(frame), rates ? u32(*rates, 4 * i) : displayRate});
    }
    return cursor;
}

QtCursorSprites::QtCursorSprites(QString tempFolder)
    : tempFolder_(std::move(tempFolder))
{
    // A trailing slash lets callers append file names directly; an empty folder stays empty.
    if (!tempFolder_.isEmpty() && !tempFolder_.endsWith(QLatin1Char('/')))
        tempFolder_ += QLatin1Char('/');
}

QString QtCursorSprites::tempFolder()
{
    return tempFolder_;
}

uintptr_t QtCursorSprites::loadCursorFromFile(const QString& path)
{
    QFile file(path);
    // A file already over the limit is refused before it is read; 0 is the failure handle.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return 0;
    // Reading one byte past the limit lets readAnimatedCursor reject a file that grew after the
    // size check.
    std::optional<AnimatedCursor> cursor = readAnimatedCursor(file.read(kMaxFileBytes + 1));
    if (!cursor)
        return 0;
    const uintptr_t handle = nextHandle_++;
    cursors_.emplace(handle, std::make_shared<const AnimatedCursor>(std::move(*cursor)));
    return handle;
}

uintptr_t QtCursorSprites::createCursorWindow(QWidget& parent, int x, int y)
{
    // Entries of windows that went with their parent are dropped here, as the next one is made.
    std::erase_if(windows_, [](const auto& entry) { return entry.second.isNull(); });
    auto* label = new CursorSpriteLabel(parent);
    // The window starts with no size at x, y and gets one only when setCursorImage gives it a
    // cursor.
    label->setGeometry(x, y, 0, 0);
    label->show();
    const uintptr_t handle = nextHandle_++;
    windows_.emplace(handle, label);
    return handle;
}

void QtCursorSprites::setCursorImage(uintptr_t window, uintptr_t cursor)
{
    const auto shown = cursors_.find(cursor);
    QWidget* label = widget(window);
    // An unknown or destroyed cursor, or a window whose parent is gone, leaves everything as it
    // was.
    if (shown == cursors_.end() || !label)
        return;
    // The cast holds because every entry in windows_ was made as a CursorSpriteLabel by
    // createCursorWindow.
    static_cast<CursorSpriteLabel*>(label)->showCursor(shown->second);
}

bool QtCursorSprites::destroyCursor(uintptr_t cursor)
{
    // False for an unknown or already destroyed handle.
    return cursors_.erase(cursor) == 1;
}

bool QtCursorSprites::isWindow(uintptr_t window) const
{
    return widget(window) != nullptr;
}

bool QtCursorSprites::destroyWindow(uintptr_t window)
{
    const auto found = windows_.find(window);
    if (found == windows_.end())
        return false;
    // Copied before the erase, which invalidates found. The entry goes even when the parent
    // already deleted the label, and that case returns false.
    QPointer<QLabel> label = found->second;
    windows_.erase(found);
    if (!label)
        return false;
    delete label.data();
    return true;
}

QWidget* QtCursorSprites::widget(uintptr_t window) const
{
    const auto found = windows_.find(window);
    // Null for an unknown handle and for a window its parent has deleted, since the QPointer then
    // reads null.
    return found == windows_.end() ? nullptr : found->second.data();
}

const AnimatedCursor* QtCursorSprites::cursor(uintptr_t cursor) const
{
    const auto found = cursors_.find(cursor);
    return found == cursors_.end() ? nullptr : found->second.get();
}

} // namespace cantorel
