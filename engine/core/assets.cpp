#include "core/assets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>
#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace eng {

namespace {

// A laid-out line: one flag per code point, true where a glyph box is drawn.
using LineGlyphs = std::vector<bool>;

// Splits into lines at "\n" and, with a wrap width, greedily at spaces; a word longer than a
// line is broken. Advances are 0.5 em per code point, so wrapping works in code points.
std::vector<LineGlyphs> layoutLines(const std::string& text, const TextStyle& style) {
    // Starts with one line, so empty text still measures one line high and "a\n" gives two.
    std::vector<LineGlyphs> lines(1);
    const double advance = 0.5 * style.size;
    const bool wrap = style.wrapWidth > 0 && advance > 0;
    // With size 20 an advance is 10, so a wrap width of 100 gives 10 code points a line. The 1e-9
    // keeps an exact multiple from being floored one short: 0.3 / 0.1 comes out just under 3. At
    // least 1 is needed, or the loop that breaks long words would take nothing and not end.
    const size_t maxCps =
        wrap ? static_cast<size_t>(std::max(1.0, std::floor(style.wrapWidth / advance + 1e-9))) : SIZE_MAX;

    LineGlyphs word;
    // Moves the open word onto the last line. With 10 code points a line, "hello worlds" needs 5 +
    // 1 + 6 = 12, so the second word starts a new line and the space between them is dropped.
    auto flushWord = [&] {
        LineGlyphs* line = &lines.back();
        if (!line->empty() && line->size() + 1 + word.size() > maxCps) {
            lines.emplace_back();
            line = &lines.back();
        } else if (!line->empty()) {
            line->push_back(false);  // the space between words
        }
        size_t i = 0;
        // Breaks a word that exceeds the room left: 23 code points at 10 a line become 10, 10 and
        // 3. The strict comparison lets a word of exactly 20 end on a full second line with no
        // empty one after it.
        while (word.size() - i > maxCps - line->size()) {
            const size_t take = maxCps - line->size();
            line->insert(line->end(), word.begin() + static_cast<std::ptrdiff_t>(i),
                         word.begin() + static_cast<std::ptrdiff_t>(i + take));
            i += take;
            lines.emplace_back();
            line = &lines.back();
        }
        line->insert(line->end(), word.begin() + static_cast<std::ptrdiff_t>(i), word.end());
        word.clear();
    };

    // Tells a word of no letters from no word at all. In "a  b" the second space flushes an empty
    // word, which adds one blank, so the line comes to four code points and both spaces keep their
    // width.
    bool pendingWord = false;  // a word (possibly empty, between two spaces) is open
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        // Only the lead byte of a sequence counts, so a two-byte letter such as C3 A9 takes one
        // advance.
        if ((ch & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
        if (ch == '\n') {
            if (pendingWord || !word.empty()) flushWord();
            pendingWord = false;
            lines.emplace_back();
        } else if (ch == ' ') {
            // Without wrapping, flags go straight onto the line and the word buffer stays empty.
            if (!wrap) {
                lines.back().push_back(false);
                continue;
            }
            flushWord();
            pendingWord = true;
        } else {
            if (!wrap) {
                lines.back().push_back(ch > 0x20);
                continue;
            }
            // Other control characters, a tab for one, take an advance but get no box.
            word.push_back(ch > 0x20);
            pendingWord = true;
        }
    }
    if (wrap && (pendingWord || !word.empty())) flushWord();
    return lines;
}

double lineWidth(const LineGlyphs& l, double size) { return static_cast<double>(l.size()) * 0.5 * size; }

// The sign checks come first and the product is formed in size_t, so a large picture can't
// overflow int and pass with a buffer of the wrong length.
bool validBitmap(const Bitmap& b) {
    return b.width > 0 && b.height > 0 && b.px.size() == static_cast<size_t>(b.width) * b.height * 4;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// BuiltinTextRasterizer

TextMetrics BuiltinTextRasterizer::measure(const std::string& text, const TextStyle& style) {
    const std::vector<LineGlyphs> lines = layoutLines(text, style);
    TextMetrics m;
    // The width is that of the longest line, not the wrap width: "hello" at size 20 is 50 wide and
    // 25 high, whatever room it was given.
    for (const LineGlyphs& l : lines) m.width = std::max(m.width, lineWidth(l, style.size));
    m.lines = static_cast<int>(lines.size());
    m.height = m.lines * 1.25 * style.size;
    return m;
}

std::shared_ptr<Bitmap> BuiltinTextRasterizer::render(const std::string& text, const TextStyle& style, double scale) {
    const std::vector<LineGlyphs> lines = layoutLines(text, style);
    const double em = style.size;
    double textW = 0;
    for (const LineGlyphs& l : lines) textW = std::max(textW, lineWidth(l, em));
    // Wrapped text gets a bitmap as wide as the wrap width, because centring and right alignment
    // place each line within that box. Unwrapped text is aligned against its own longest line.
    const double boxW = style.wrapWidth > 0 ? style.wrapWidth : textW;
    const double boxH = static_cast<double>(lines.size()) * 1.25 * em;
    const auto px = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
    auto bmp = std::make_shared<Bitmap>(std::clamp(px(boxW), 1, 8192), std::clamp(px(boxH), 1, 8192));
    // All four bytes are equal, so the pixel reads the same in either pixel order.
    const uint32_t white = 0xFFFFFFFFu;
    for (size_t li = 0; li < lines.size(); ++li) {
        const LineGlyphs& l = lines[li];
        const double w = lineWidth(l, em);
        const double left = style.align == Align::Center ? (boxW - w) / 2 : style.align == Align::Right ? boxW - w : 0;
        // Boxes 0.6 em tall standing on a baseline 0.95 em below the line's top.
        const double top = static_cast<double>(li) * 1.25 * em + 0.35 * em;
        // At size 40 and scale 1 the first line's boxes run from y 14 to 38. The bottom is at
        // least one pixel below the top, so tiny text still leaves a mark, and both ends are
        // clamped because the bitmap's own size is capped.
        const int y0 = std::clamp(px(top), 0, bmp->height), y1 = std::clamp(std::max(px(top + 0.6 * em), px(top) + 1), 0, bmp->height);
        for (size_t g = 0; g < l.size(); ++g) {
            if (!l[g]) continue;
            const double gx = left + static_cast<double>(g) * 0.5 * em + 0.075 * em;
            const int x0 = std::clamp(px(gx), 0, bmp->width);
            const int x1 = std::clamp(std::max(px(gx + 0.35 * em), px(gx) + 1), 0, bmp->width);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) std::memcpy(bmp->at(x, y), &white, 4);
        }
    }
    return bmp;
}

// ---------------------------------------------------------------------------------------------
// Assets

// One picture being decoded ahead. Its state and picture are guarded by Ahead::mu.
struct Assets::Decode {
    // Goes from Queued to Running to Done on the decoding thread. The drawing thread can set
    // Dropped at any of these, which means that nobody wants the result any more.
    enum class State { Queued, Running, Done, Dropped };
    // These and the pixel order are filled in before the job is queued and not changed afterwards,
    // so the decoding thread reads them without the lock.
    std::string rel, full;
    PixelOrder order = PixelOrder::RGBA;
    State state = State::Queued;
    // Still null once Done if the file could not be decoded; that null is then cached as a missing
    // picture.
    std::shared_ptr<Bitmap> pic;
};

// What the two threads share. pending_ is not here: it belongs to the drawing thread alone, which
// uses it to decide whether a finished job is still wanted.
struct Assets::Ahead {
    std::mutex mu;
    std::condition_variable wake;  // the decoding thread: work, or the end
    std::condition_variable done;  // the drawing thread: a decode finished
    std::deque<std::shared_ptr<Decode>> queue;  // dropped and taken ones are skipped
    std::vector<std::shared_ptr<Decode>> finished;
    std::atomic<bool> anyFinished{false};  // read without the lock, so a frame with none pays nothing
    // running covers the time a job is off the queue but not yet finished, when finishPrefetch()
    // could not otherwise see it.
    bool running = false, stop = false;
    std::thread thread;
};

Assets::Assets(std::string root, std::shared_ptr<ImageDecoder> images, std::shared_ptr<TextRasterizer> text)
    : root_(std::move(root)), images_(std::move(images)), text_(std::move(text)) {
    if (!text_) text_ = std::make_shared<BuiltinTextRasterizer>();
}

// The thread works through this object's members, so it has to be joined before they are
// destroyed. A decode under way is completed first, so this can block for as long as one picture
// takes.
Assets::~Assets() {
    if (!ahead_) return;
    {
        const std::lock_guard lock(ahead_->mu);
        ahead_->stop = true;
        ahead_->queue.clear();
    }
    ahead_->wake.notify_all();
    ahead_->thread.join();
}

void Assets::setRoot(std::string root) {
    if (root == root_) return;
    // Placeholders and text don't depend on files and stay. Pending jobs go as well, since their
    // full paths were built from the old root.
    root_ = std::move(root);
    // Cached lookups were of files under the old root.
    for (const auto& [rel, h] : imageCache_) heldBytes_ -= h.bytes;
    imageCache_.clear();
    existsCache_.clear();
    dropPending([](const std::string&) { return true; });
    aheadSinceReclaim_.clear();
}

void Assets::setPixelOrder(PixelOrder order) {
    if (order == order_) return;
    // Held pixels are already in the old byte order, and so will be the result of any decode still
    // running, hence the full clear.
    order_ = order;
    clearAll();
}

// Leaves the metrics and the file checks, which hold no pixels and aren't part of heldBytes_. A
// bitmap a caller still has lives on through its shared pointer.
void Assets::clearAll() {
    dropPending([](const std::string&) { return true; });
    aheadSinceReclaim_.clear();
    imageCache_.clear();
    placeholderCache_.clear();
    textCache_.clear();
    heldBytes_ = 0;
}

// Joins a relative path to the root, or gives nullopt if the path could lead out of it. With root
// "art", "room/door.png" becomes "art/room/door.png".
std::optional<std::string> Assets::resolve(const std::string& rel) const {
    if (rel.empty() || rel.front() == '/') return std::nullopt;
    // An embedded null would cut the path short once it reached a C file call.
    if (rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos) return std::nullopt;
    // A drive letter is absolute too.
    if (rel.size() >= 2 && rel[1] == ':' && std::isalpha(static_cast<unsigned char>(rel[0]))) return std::nullopt;
    // Looks at whole segments, so "a/../b" is refused while "a..b/c" passes.
    for (size_t start = 0; start <= rel.size();) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        if (rel.compare(start, end - start, "..") == 0 && end - start == 2) return std::nullopt;
        start = end + 1;
    }
    if (root_.empty()) return rel;
    return root_.back() == '/' ? root_ + rel : root_ + "/" + rel;
}

// Runs on both threads, possibly at the same time, so the order comes in as an argument: order_
// may change while a background decode is under way.
std::shared_ptr<Bitmap> Assets::decodePicture(const std::string& full, PixelOrder order) {
    ++imageDecodes_;
    std::shared_ptr<Bitmap> pic = images_->decode(full);
    if (pic && !validBitmap(*pic)) pic.reset();
    if (pic) {
        // The blender relies on premultiplied colour never exceeding alpha.
        for (size_t i = 0; i < pic->px.size(); i += 4) {
            // A colour byte of 200 under an alpha of 128 becomes 128. Alpha is the fourth byte in
            // both orders, so this can precede the swap.
            uint8_t* p = pic->px.data() + i;
            p[0] = std::min(p[0], p[3]), p[1] = std::min(p[1], p[3]), p[2] = std::min(p[2], p[3]);
        }
        if (order == PixelOrder::BGRA) swapRedBlue(*pic);
    }
    return pic;
}

std::shared_ptr<const Bitmap> Assets::image(const std::string& rel) {
    if (auto it = imageCache_.find(rel); it != imageCache_.end()) return use(it->second);
    if (!pending_.empty()) {
        // Adopting first lets a decode that has already finished be used without waiting; only one
        // still queued or running goes to awaitDecode().
        adoptFinished();
        if (auto it = imageCache_.find(rel); it != imageCache_.end()) return use(it->second);
        if (pending_.count(rel)) return awaitDecode(rel);
    }
    std::shared_ptr<Bitmap> pic;
    if (const auto full = resolve(rel); full && images_) pic = decodePicture(*full, order_);
    // Null is kept as well, so a missing or broken file costs one attempt for as long as its entry
    // stays in the cache.
    keep(imageCache_, rel, pic, rel.size());
    return pic;
}

// ---------------------------------------------------------------------------------------------
// Decoding ahead

namespace {
// Declared here because prefetch() walks the scene with the same function as reclaim(), further
// down.
void gather(const DisplayObject& o, AssetsInUse& use);
}

// Queues the pictures under root that are neither held nor pending. Meant for the drawing thread,
// as it changes the caches and pending_ without a lock.
void Assets::prefetch(const DisplayObject& root) {
    if (!images_) return;
    adoptFinished();
    AssetsInUse use;
    use.picturesOnly_ = true;
    gather(root, use);
    std::vector<std::shared_ptr<Decode>> fresh;
    for (const std::string& rel : use.pictures_) {
        // The set lets a path be queued once between reclaims. Without it, a picture trimmed for
        // the budget would be decoded again by every later call, pushing out others in turn.
        if (imageCache_.count(rel) || pending_.count(rel) || !aheadSinceReclaim_.insert(rel).second) continue;
        // A refused path is left to image(), which holds it as missing without a decode.
        auto full = resolve(rel);
        if (!full) continue;
        auto job = std::make_shared<Decode>();
        job->rel = rel;
        job->full = std::move(*full);
        job->order = order_;
        pending_.emplace(rel, job);
        fresh.push_back(std::move(job));
    }
    if (fresh.empty()) return;
    if (!ahead_) {
        // ahead_ must be in place before the thread starts, since decodeAhead() dereferences it
        // straight away.
        ahead_ = std::make_unique<Ahead>();
        ahead_->thread = std::thread([this] { decodeAhead(); });
    }
    {
        const std::lock_guard lock(ahead_->mu);
        ahead_->queue.insert(ahead_->queue.end(), fresh.begin(), fresh.end());
    }
    ahead_->wake.notify_one();
}

// Takes one job at a time and holds the lock except while decoding, so the drawing thread can
// queue, drop or adopt in the meantime. On Linux a nice value belongs to a single thread, so
// gettid() lowers this one alone.
void Assets::decodeAhead() {
#ifdef __linux__
    // Below the drawing threads, which a frame needs on every core it can have: with all of
    // them busy a decode would stretch the frame. A nice value, not the idle class, so a draw
    // that waits for a picture under way is never starved behind other programs.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
    Ahead& a = *ahead_;
    std::unique_lock lock(a.mu);
    for (;;) {
        a.wake.wait(lock, [&] { return a.stop || !a.queue.empty(); });
        // Checked before the queue, so shutting down doesn't work through what is left.
        if (a.stop) return;
        const std::shared_ptr<Decode> job = std::move(a.queue.front());
        a.queue.pop_front();
        if (job->state != Decode::State::Queued) continue;
        job->state = Decode::State::Running;
        a.running = true;
        lock.unlock();
        std::shared_ptr<Bitmap> pic = decodePicture(job->full, job->order);
        lock.lock();
        a.running = false;
        // The job may have been dropped while the lock was released; its picture is then let go
        // here.
        if (job->state == Decode::State::Running) {
            job->pic = std::move(pic);
            job->state = Decode::State::Done;
            a.finished.push_back(job);
            a.anyFinished.store(true, std::memory_order_release);
        }
        // Told even after a dropped job, because finishPrefetch() waits for running to turn false
        // and not for a picture.
        a.done.notify_all();
    }
}

// Moves finished pictures into the cache, on the drawing thread. The flag is set and cleared under
// the lock together with the list, so the two agree; a result that arrives just after the check is
// picked up by the next call.
void Assets::adoptFinished() {
    if (!ahead_ || !ahead_->anyFinished.load(std::memory_order_acquire)) return;
    std::vector<std::shared_ptr<Decode>> finished;
    {
        const std::lock_guard lock(ahead_->mu);
        finished.swap(ahead_->finished);
        ahead_->anyFinished.store(false, std::memory_order_relaxed);
    }
    for (const std::shared_ptr<Decode>& job : finished) {
        const auto it = pending_.find(job->rel);
        // Comparing the job and not just the path matters when a picture was dropped and then
        // queued again: the older result must not stand in for the newer job.
        if (it == pending_.end() || it->second != job) continue;  // dropped while it was decoded
        pending_.erase(it);
        keep(imageCache_, job->rel, std::move(job->pic), job->rel.size());
    }
}

// Expects rel to be in pending_. Removing it there first means that adoptFinished() will pass over
// this job if it also turns up in the finished list.
std::shared_ptr<const Bitmap> Assets::awaitDecode(const std::string& rel) {
    const auto it = pending_.find(rel);
    const std::shared_ptr<Decode> job = it->second;
    pending_.erase(it);
    std::shared_ptr<Bitmap> pic;
    {
        std::unique_lock lock(ahead_->mu);
        if (job->state == Decode::State::Queued) {
            // Its turn has not come: it is decoded here, and the decoding thread skips it.
            job->state = Decode::State::Dropped;
            // The state was changed under the lock, so the thread can no longer start this job,
            // and it can go on with others while this one is decoded here.
            lock.unlock();
            pic = decodePicture(job->full, job->order);
        } else {
            // Only the drawing thread drops jobs, and it is waiting here, so a Running job is
            // bound to reach Done.
            ahead_->done.wait(lock, [&] { return job->state == Decode::State::Done; });
            pic = std::move(job->pic);
        }
    }
    keep(imageCache_, rel, pic, rel.size());
    return pic;
}

// Blocks until nothing is queued or running. The pictures stay in the finished list until the next
// image() or prefetch() adopts them.
void Assets::finishPrefetch() {
    if (!ahead_) return;
    std::unique_lock lock(ahead_->mu);
    ahead_->done.wait(lock, [&] {
        // An empty queue is not the test, since dropped jobs may linger in it until the thread
        // pops them.
        return !ahead_->running &&
               std::none_of(ahead_->queue.begin(), ahead_->queue.end(),
                            [](const auto& job) { return job->state == Decode::State::Queued; });
    });
}

template <class Pred>
void Assets::dropPending(Pred drop) {
    // A pending job implies that prefetch() has created ahead_, so past this point it can be
    // dereferenced.
    if (pending_.empty()) return;
    const std::lock_guard lock(ahead_->mu);
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!drop(it->first)) {
            ++it;
            continue;
        }
        // The job may still sit in the queue or the finished list; both are left alone, and their
        // readers skip it by its state or its absence from pending_.
        it->second->state = Decode::State::Dropped;
        it->second->pic.reset();
        it = pending_.erase(it);
    }
}

// Shared by placeholder() and AssetsInUse, so both arrive at the same key: 0 by 5000 becomes 1 by
// 4096 in each.
std::pair<int, int> Assets::placeholderKey(int w, int h) { return {std::clamp(w, 1, 4096), std::clamp(h, 1, 4096)}; }

std::shared_ptr<const Bitmap> Assets::placeholder(int w, int h) {
    const auto key = placeholderKey(w, h);
    std::tie(w, h) = key;
    if (auto it = placeholderCache_.find(key); it != placeholderCache_.end()) return use(it->second);

    Canvas canvas(w, h, order_);
    const Color grey{0.5, 0.5, 0.5, 1}, dark{0.3, 0.3, 0.3, 1};
    canvas.clear(grey);
    const Affine id;
    const double W = w, H = h;
    canvas.strokePolyline(id, {{0, 0}, {W, H}}, 1.5, dark, 1, BlendMode::Normal);
    canvas.strokePolyline(id, {{W, 0}, {0, H}}, 1.5, dark, 1, BlendMode::Normal);
    // The inset of 1 is half the stroke's width, which keeps the border inside the bitmap.
    canvas.strokeRect(id, {1, 1, W - 2, H - 2}, 2, dark, 1, BlendMode::Normal);
    auto pic = std::make_shared<const Bitmap>(std::move(canvas.target()));
    keep(placeholderCache_, key, pic, 0);
    return pic;
}

// "art/room/door.png" gives "door" and "a.b.png" gives "a.b". A name whose only dot is its first
// character is kept whole.
std::string Assets::placeholderLabel(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

void Assets::drawPlaceholderLabel(Canvas& canvas, const std::string& label, const Affine& m, Rect box, double alpha) {
    if (label.empty() || !(alpha > 0)) return;
    // Canvas pixels per local unit along each side of the box.
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    const double boxW = box.w * sx, boxH = box.h * sy;
    constexpr double kPad = 4;
    // Written as negations so that NaN is turned away too. Passing also means that sx and sy are
    // above zero, as the divisions below need.
    if (!(boxW > 2 * kPad) || !(boxH > 0)) return;
    TextStyle style;
    style.font = "sans";  // plain and clear at small sizes
    // Whole pixel sizes, so a box zooming in and out re-renders its label only a few times.
    style.size = std::round(std::clamp(boxH / 3, kMinLabelPixels, kMaxLabelPixels));
    TextMetrics fit = measure(label, style);
    // Shrinks in proportion: size 30 measuring 200 wide with 100 to spare becomes 15, unless
    // kMinLabelPixels is higher. The label is measured again, as its height has changed too.
    if (fit.width > boxW - 2 * kPad) {
        style.size = std::max(kMinLabelPixels, std::floor(style.size * (boxW - 2 * kPad) / fit.width));
        fit = measure(label, style);
    }
    if (fit.height > boxH - 2) return;
    const auto bmp = text(label, style, 1.0);
    if (!bmp || bmp->width <= 0 || bmp->height <= 0) return;
    // Centred when it fits; otherwise from the box's left side, cut off at its right.
    const double shownW = std::min({fit.width, boxW - 2 * kPad, static_cast<double>(bmp->width)});
    const double shownH = std::min(fit.height, static_cast<double>(bmp->height));
    const double left = std::round((boxW - shownW) / 2), top = std::round((boxH - shownH) / 2);
    // Takes the box's scale back out but keeps its rotation, so one unit here is one canvas pixel.
    // With sx at 2, a label 10 pixels wide covers 5 local units.
    const Affine at = m * Affine::translate(box.x, box.y) * Affine::scale(1 / sx, 1 / sy);
    const Color dark{0.3, 0.3, 0.3, 1};
    canvas.fillRect(at, {left - 2, top - 1, shownW + 4, shownH + 2}, dark, alpha, BlendMode::Normal);
    canvas.drawBitmap(*bmp, {0, 0, shownW, shownH}, at * Affine::translate(left, top), shownW, shownH, Color{}, alpha,
                      BlendMode::Normal);
}

std::shared_ptr<const Bitmap> Assets::imageOrPlaceholder(const std::string& rel, int w, int h) {
    if (auto pic = image(rel)) return pic;
    // Each side falls back on its own, so a stated width survives a missing height.
    if (w <= 0) w = static_cast<int>(kPlaceholderSize);
    if (h <= 0) h = static_cast<int>(kPlaceholderSize);
    return placeholder(w, h);
}

bool Assets::exists(const std::string& rel) {
    // Only a held picture proves the file is there. A null entry may be a file that failed to
    // decode, so the disk is asked.
    if (auto it = imageCache_.find(rel); it != imageCache_.end() && it->second.pic) return true;
    if (auto it = existsCache_.find(rel); it != existsCache_.end()) return it->second;
    const auto full = resolve(rel);
    std::error_code ec;
    const bool found = full && std::filesystem::is_regular_file(*full, ec);
    // Both answers are remembered until setRoot() changes the root, so a file added later under
    // the same root goes unnoticed.
    existsCache_.emplace(rel, found);
    return found;
}

TextMetrics Assets::measure(const std::string& text, const TextStyle& style) {
    // Measuring doesn't involve the scale, so its place in the key is 0.
    TextKey key{text, style.font, style.size, style.wrapWidth, static_cast<int>(style.align), style.language, 0};
    if (auto it = metricsCache_.find(key); it != metricsCache_.end()) return it->second;
    const TextMetrics m = text_->measure(text, style);
    // Emptied outright when full; results are handed out by value, so nothing refers into it.
    if (metricsCache_.size() >= kMaxCachedMetrics) metricsCache_.clear();
    metricsCache_.emplace(std::move(key), m);
    return m;
}

std::shared_ptr<const Bitmap> Assets::text(const std::string& text, const TextStyle& style, double scale) {
    // Scales are told apart to a thousandth: 1.0004 and 1 share a bitmap. It is rendered at the
    // rounded scale, so its pixels don't depend on which caller came first.
    const int milli = std::max(1, static_cast<int>(std::lround(scale * 1000)));
    TextKey key{text, style.font, style.size, style.wrapWidth, static_cast<int>(style.align), style.language, milli};
    if (auto it = textCache_.find(key); it != textCache_.end()) return use(it->second);
    ++textRenders_;
    std::shared_ptr<Bitmap> made = text_->render(text, style, milli / 1000.0);
    if (made && order_ == PixelOrder::BGRA) swapRedBlue(*made);
    // A failed render is cached as an empty bitmap, so the result isn't null and callers look at
    // its size instead.
    std::shared_ptr<const Bitmap> bmp = made ? std::move(made) : std::make_shared<const Bitmap>();
    // Taken before the key is moved from in the next call.
    const size_t keyBytes = key.text.size() + key.font.size() + key.language.size();
    keep(textCache_, std::move(key), bmp, keyBytes);
    return bmp;
}

bool Assets::holdsText(const std::string& text) const {
    // Matches the string alone, in any style and at any scale, by walking the whole cache.
    return std::any_of(textCache_.begin(), textCache_.end(), [&](const auto& e) { return e.first.text == text; });
}

// ---------------------------------------------------------------------------------------------
// Freeing

void AssetsInUse::placeholder(int w, int h) {
    if (!picturesOnly_) placeholders_.insert(Assets::placeholderKey(w, h));
}

namespace {

// A placeholder's side as drawn: the stated size, or the default one when none is stated.
int placeholderSide(double v) {
    // 12.5 becomes 13. A size that rounds to 0 is raised to 1 later by placeholderKey().
    return v > 0 ? static_cast<int>(std::lround(v)) : static_cast<int>(Assets::kPlaceholderSize);
}

// Sheet frames count from 1, and each may need its own placeholder and label: three frames of
// "art/walk.png" add "walk #1" to "walk #3".
void noteSheet(AssetsInUse& use, const ImageSheet& sheet) {
    use.picture(sheet.path());
    if (use.picturesOnly()) return;
    const std::string label = Assets::placeholderLabel(sheet.path()) + " #";
    for (int f = 1; f <= sheet.frameCount(); ++f) {
        const Rect r = sheet.frame(f);
        use.placeholder(placeholderSide(r.w), placeholderSide(r.h));
        use.text(label + std::to_string(f));
    }
}

// Everything under o is gathered, shown or not: a hidden object of the scene may show later.
void gather(const DisplayObject& o, AssetsInUse& use) {
    switch (o.kind()) {
        case Kind::Image: {
            const auto& img = static_cast<const Image&>(o);
            if (img.sheet()) {
                noteSheet(use, *img.sheet());
            } else {
                use.picture(img.path());
                if (use.picturesOnly()) break;
                const Rect box = o.localBounds();
                use.placeholder(placeholderSide(box.w), placeholderSide(box.h));
                use.text(Assets::placeholderLabel(img.path()));
            }
            break;
        }
        case Kind::Sprite: noteSheet(use, static_cast<const Sprite&>(o).currentSheet()); break;
        case Kind::Text: use.text(static_cast<const Text&>(o).text()); break;
        // A custom object's assets can't be read from its kind, so it reports them itself.
        case Kind::Custom: o.noteAssets(use); break;
        default: break;
    }
    // A mask is a picture too, and any kind of object can carry one.
    if (const Mask* m = o.mask().get()) use.picture(m->path);
    if (const auto* g = dynamic_cast<const Group*>(&o))
        for (const auto& c : g->children()) gather(*c, use);
}

}  // namespace

// Stores or replaces an entry as the newest and charges its size: a 100 by 50 picture under a
// 12-character path counts 20000 + 12 + 128 = 20140 bytes, a missing one 140. Trimming may follow,
// so references into the caches don't outlast this call.
template <class Map, class Key>
void Assets::keep(Map& cache, Key key, std::shared_ptr<const Bitmap> pic, size_t keyBytes) {
    // A map node and its key besides the pixels.
    const size_t bytes = (pic ? pic->px.size() : 0) + keyBytes + 128;
    auto [it, made] = cache.try_emplace(std::move(key));
    if (!made) heldBytes_ -= it->second.bytes;
    it->second = Held{std::move(pic), bytes, ++useClock_};
    heldBytes_ += bytes;
    if (heldBytes_ > budget_) trim();
}

// Ranks the three caches together by last use and drops the oldest first. The entries point at
// keys inside the maps, which stay valid as other nodes are erased.
void Assets::trim() {
    struct Entry {
        uint64_t used;
        int cache;
        const void* key;
    };
    std::vector<Entry> all;
    all.reserve(imageCache_.size() + placeholderCache_.size() + textCache_.size());
    for (const auto& [k, h] : imageCache_) all.push_back({h.used, 0, &k});
    for (const auto& [k, h] : placeholderCache_) all.push_back({h.used, 1, &k});
    for (const auto& [k, h] : textCache_) all.push_back({h.used, 2, &k});
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    const auto drop = [this](auto& cache, const void* key) {
        using Key = typename std::remove_reference_t<decltype(cache)>::key_type;
        auto it = cache.find(*static_cast<const Key*>(key));
        heldBytes_ -= it->second.bytes;
        cache.erase(it);
    };
    // Stopping at three quarters leaves slack, so the sort isn't repeated for each new entry.
    // Dividing first avoids overflow for a very large budget.
    const size_t goal = budget_ / 4 * 3;
    for (const Entry& e : all) {
        // The newest entry is spared even if it exceeds the goal by itself, so the total can stay
        // above the budget.
        if (heldBytes_ <= goal || e.used == useClock_) break;
        if (e.cache == 0) drop(imageCache_, e.key);
        else if (e.cache == 1) drop(placeholderCache_, e.key);
        else drop(textCache_, e.key);
    }
}

void Assets::setBudget(size_t bytes) {
    budget_ = bytes;
    if (heldBytes_ > budget_) trim();
}

// Drops what the tree under root doesn't mention, whether or not the budget is exceeded. Bitmaps
// still held elsewhere survive through their shared pointers.
void Assets::reclaim(const DisplayObject& root) {
    AssetsInUse use;
    gather(root, use);
    const auto sweep = [this](auto& cache, auto&& inUse) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (inUse(it->first)) {
                ++it;
                continue;
            }
            heldBytes_ -= it->second.bytes;
            it = cache.erase(it);
        }
    };
    sweep(imageCache_, [&](const std::string& rel) { return use.pictures_.count(rel) > 0; });
    // Covers finished decodes not yet adopted, which would otherwise enter the cache after the
    // sweep.
    dropPending([&](const std::string& rel) { return use.pictures_.count(rel) == 0; });
    // Pictures just swept out may be decoded ahead again when a later scene needs them.
    aheadSinceReclaim_.clear();
    sweep(placeholderCache_, [&](const std::pair<int, int>& k) { return use.placeholders_.count(k) > 0; });
    // Compares the string only, so every style and scale of a text in use is kept.
    sweep(textCache_, [&](const TextKey& k) { return use.texts_.count(k.text) > 0; });
}

}  // namespace eng
