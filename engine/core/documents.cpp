#include "core/documents.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace eng {

bool Documents::validName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        size_t len = end - start;
        if (len > 0 && text[start + len - 1] == '\r') --len;
        lines.emplace_back(text, start, len);
        if (last) break;
        start = end + 1;
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Reading back

Documents::Found Documents::find(const std::string& name) {
    Found f;
    if (auto text = readText(name)) {
        f.kind = Found::Kind::Read;
        f.text = std::move(*text);
    }
    return f;
}

std::optional<std::vector<std::string>> Documents::readChecked(
    const std::string& name, const std::function<bool(const std::vector<std::string>&)>& whole, bool* fromPrevious) {
    if (fromPrevious) *fromPrevious = false;
    if (!validName(name)) return std::nullopt;
    using Kind = Found::Kind;
    Found f = find(name);
    if (f.kind == Kind::Read) {
        auto lines = splitLines(f.text);
        if (whole(lines)) return lines;
        f.kind = Kind::NotRegular;
        f.reason = "damaged (it does not read back whole)";
    }
    std::optional<std::vector<std::string>> previous;
    if (Found p = find(previousName(name)); p.kind == Kind::Read) {
        auto lines = splitLines(p.text);
        if (whole(lines)) previous = std::move(lines);
    }
    if (fromPrevious) *fromPrevious = previous.has_value();
    // Lost, or never saved: the previous version, when one reads, holds the latest progress.
    if (f.kind == Kind::Missing) return previous;
    std::string reason = f.reason;
    if (f.kind == Kind::NotRegular) {
        const std::string aside = setAside(name);
        if (aside.empty()) {
            // Left where it is, it must not be written over either.
            reason += ", and it cannot be moved aside";
            keepInMemory(name, reason);
        } else {
            reason += ", kept as " + aside;
        }
    } else {
        keepInMemory(name, reason);
    }
    tell(name, reason,
         name + ": " + reason + (previous ? "; its previous version is loaded" : "; it starts over") +
             (f.kind == Kind::Unreadable ? ", and play goes on without saving it" : ""));
    return previous;
}

// ---------------------------------------------------------------------------------------------
// DiskDocuments

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kFirstRetry{100}, kLastRetry{5000};
constexpr std::chrono::milliseconds kListenEvery{10}, kListenFor{10000};
constexpr int kTriesBeforeAside = 3;

std::string reasonOf(int err) { return std::error_code(err, std::generic_category()).message(); }

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// 0 with the whole of fd read into out, or the errno.
int readAll(int fd, std::string& out) {
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        out.append(buf, static_cast<size_t>(n));
    }
}

// A temporary beside `target`, "<target>.tmp-XXXXXX", open for writing; -1 with errno set.
int makeTemporary(const std::string& target, std::string& tmp) {
    std::vector<char> tmpl(target.begin(), target.end());
    for (char ch : std::string(".tmp-XXXXXX")) tmpl.push_back(ch);
    tmpl.push_back('\0');
    const int fd = ::mkstemp(tmpl.data());
    if (fd >= 0) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        tmp = tmpl.data();
    }
    return fd;
}

void syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

DiskDocuments::DiskDocuments(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty()) folder_ = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);  // a failure shows later as failed saves
    writer_ = std::thread([this] { writerLoop(); });
}

// A program killed inside a save leaves its half-written temporary file behind; nothing reads
// them. The folder is locked to one program, so any but a fresh one is left over; one dated in
// the future (a clock set back) would otherwise stay for ever.
void DiskDocuments::sweepTemporaries(const std::vector<std::string>& names) {
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    const auto own = [&names](const std::string& n) {
        for (const auto& name : names)
            if (n == name || n == previousName(name)) return true;
        return false;
    };
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string n = e.path().filename().string();
        const size_t at = n.rfind(".tmp-");
        if (at == std::string::npos || n.size() != at + 11) continue;
        if (!own(n.substr(0, at)) || !e.is_regular_file(ec)) continue;
        const auto written = e.last_write_time(ec);
        if (!ec && (now - written > std::chrono::minutes(1) || written > now)) std::filesystem::remove(e.path(), ec);
    }
}

DiskDocuments::~DiskDocuments() { stopWriter(); }

std::string DiskDocuments::path(const std::string& name) const { return folder_ + "/" + name; }

std::string DiskDocuments::defaultFolder() {
    // A relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/triptych";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/triptych";
    return "./triptych-data";
}

void DiskDocuments::failOpen(const std::string& name, bool fail) {
    std::lock_guard lock(mu_);
    if (fail)
        failOpen_[name] = true;
    else
        failOpen_.erase(name);
}

void DiskDocuments::failRead(const std::string& name, int err) {
    std::lock_guard lock(mu_);
    if (err)
        failRead_[name] = err;
    else
        failRead_.erase(name);
}

void DiskDocuments::crashWriteAfter(const std::string& name, size_t bytes) {
    std::lock_guard lock(mu_);
    crashAfter_[name] = bytes;
}

void DiskDocuments::setReporter(std::function<void(const std::string&)> report) {
    std::lock_guard lock(mu_);
    report_ = std::move(report);
}

void DiskDocuments::setSaveClasses(std::function<SaveClass(const std::string&)> rule) {
    std::lock_guard lock(mu_);
    classOf_ = std::move(rule);
}

DiskDocuments::Found DiskDocuments::find(const std::string& name) {
    using Kind = Found::Kind;
    Found f;
    if (!validName(name)) return f;
    int injected = 0;
    {
        std::lock_guard lock(mu_);
        if (failOpen_.count(name)) injected = EACCES;
        if (auto it = failRead_.find(name); it != failRead_.end()) injected = it->second;
        if (auto it = inMemory_.find(name); it != inMemory_.end()) {
            f.kind = Kind::Read;
            f.text = it->second;
            return f;
        }
        if (!injected) {
            if (const Pending* p = pendingFor(name)) {
                if (!p->removal) {
                    f.kind = Kind::Read;
                    f.text = p->content;
                }
                return f;
            }
        }
    }
    const std::string at = path(name);
    struct stat link {};
    if (::lstat(at.c_str(), &link) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return f;
        f.kind = Kind::Unreadable;
        f.reason = "cannot be read: " + reasonOf(errno);
        return f;
    }
    // Nothing but a regular file (or a link to one) is opened at all; not blocking, so a FIFO or
    // a device a link leads to cannot hold the open for ever.
    if (!S_ISREG(link.st_mode) && !S_ISLNK(link.st_mode)) {
        f.kind = Kind::NotRegular;
        f.reason = std::string("not a regular file (") + kindOf(link.st_mode) + ")";
        return f;
    }
    const int fd = injected ? -1 : ::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = injected ? injected : errno;
        if (S_ISLNK(link.st_mode) && (err == ENOENT || err == ELOOP)) {
            f.kind = Kind::NotRegular;
            f.reason = "not a regular file (a link to nothing)";
        } else {
            f.kind = Kind::Unreadable;
            f.reason = "cannot be read: " + reasonOf(err);
        }
        return f;
    }
    struct stat st {};
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    if (!err && !S_ISREG(st.st_mode)) {
        ::close(fd);
        f.kind = Kind::NotRegular;
        f.reason = std::string("not a regular file (") + kindOf(st.st_mode) + ")";
        return f;
    }
    if (!err) err = readAll(fd, f.text);
    ::close(fd);
    if (err) {
        f.kind = Kind::Unreadable;
        f.reason = "cannot be read: " + reasonOf(err);
        f.text.clear();
        return f;
    }
    f.kind = Kind::Read;
    return f;
}

std::optional<std::string> DiskDocuments::readText(const std::string& name) {
    Found f = find(name);
    if (f.kind != Found::Kind::Read) return std::nullopt;
    return std::move(f.text);
}

std::optional<std::vector<std::string>> DiskDocuments::readLines(const std::string& name) {
    auto text = readText(name);
    if (!text) return std::nullopt;
    return splitLines(*text);
}

std::string DiskDocuments::setAside(const std::string& name) {
    const std::string from = path(name);
    for (int k = 0; k < 100; ++k) {
        const std::string to = name + ".damaged" + (k ? "." + std::to_string(k) : "");
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path(to).c_str(), RENAME_NOREPLACE) == 0) {
            syncFolder(folder_);
            return to;
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return "";
        // A file system without a no-replace rename: look first.
        struct stat st {};
        if (::lstat(path(to).c_str(), &st) == 0) continue;
        if (::rename(from.c_str(), path(to).c_str()) != 0) return "";
        syncFolder(folder_);
        return to;
    }
    return "";
}

void DiskDocuments::keepInMemory(const std::string& name, const std::string& reason) {
    std::lock_guard lock(mu_);
    unreadable_.insert(name);
    setProblem(name, reason);
}

void DiskDocuments::tell(const std::string& file, const std::string& reason, const std::string& line) {
    {
        std::lock_guard lock(mu_);
        setProblem(file, reason);
    }
    report(line + " (in " + folder_ + ")");
}

std::vector<Documents::Problem> DiskDocuments::problems() {
    std::lock_guard lock(mu_);
    return problems_;
}

void DiskDocuments::setProblem(const std::string& file, const std::string& reason) {
    auto it = std::find_if(problems_.begin(), problems_.end(), [&](const Problem& p) { return p.file == file; });
    if (reason.empty()) {
        if (it == problems_.end()) return;
        problems_.erase(it);
    } else if (it == problems_.end()) {
        problems_.push_back({file, reason});
    } else if (it->reason != reason) {
        it->reason = reason;
    } else {
        return;
    }
    problemsVersion_.fetch_add(1, std::memory_order_relaxed);
}

// The file a save replaces becomes the previous version, by the same atomic replace, so a save
// never leaves the folder without a version that reads back whole. A copy, not a second link:
// whatever damages the file in place must not reach its previous version.
int DiskDocuments::keepPrevious(const std::string& name) {
    const int in = ::open(path(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return errno == ENOENT ? 0 : errno;
    struct stat st {};
    std::string bytes;
    int err = ::fstat(in, &st) != 0 ? errno : 0;
    if (!err && S_ISREG(st.st_mode)) err = readAll(in, bytes);
    ::close(in);
    if (err || !S_ISREG(st.st_mode)) return err;
    const std::string previous = path(previousName(name));
    struct stat kept {};
    auto& last = keptAsPrevious_[name];
    if (last == bytes && ::lstat(previous.c_str(), &kept) == 0) return 0;  // kept already
    std::string tmp;
    const int fd = makeTemporary(previous, tmp);
    if (fd < 0) return errno;
    err = writeAll(fd, bytes.data(), bytes.size()) ? 0 : errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), previous.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        return err;
    }
    last = std::move(bytes);
    return 0;
}

int DiskDocuments::writeFile(const std::string& name, const std::string& content) {
    std::optional<size_t> cut;
    std::vector<std::string> kin;
    {
        std::lock_guard lock(mu_);
        if (classOf_) kin = classOf_(name).kin;
        if (failOpen_.count(name)) return EACCES;
        if (auto crash = crashAfter_.find(name); crash != crashAfter_.end()) {
            cut = std::min(crash->second, content.size());
            crashAfter_.erase(crash);
        }
    }
    const std::string target = path(name);
    std::string tmp;
    int fd = makeTemporary(target, tmp);
    if (fd < 0 && errno == ENOENT) {
        // The folder was removed during play: made again, so the progress is not lost.
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        fd = makeTemporary(target, tmp);
    }
    if (fd < 0) return errno;

    if (cut) {
        // A simulated crash mid-write: the half-written temporary stays behind, unrenamed.
        writeAll(fd, content.data(), *cut);
        ::close(fd);
        return EIO;
    }

    int err = writeAll(fd, content.data(), content.size()) ? 0 : errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    // Without a previous version the save still goes on: the new file is whole either way.
    if (!err) {
        keepPrevious(name);
        for (const auto& k : kin) keepPrevious(k);
    }
    if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        return err;
    }
    // Make the renames themselves durable; a failure here leaves a complete file either way.
    syncFolder(folder_);
    return 0;
}

bool DiskDocuments::replace(const std::string& name, const std::string& content) {
    if (!validName(name)) return false;
    enqueue(name, content, false);
    return true;
}

bool DiskDocuments::exists(const std::string& name) {
    if (!validName(name)) return false;
    {
        std::lock_guard lock(mu_);
        if (inMemory_.count(name)) return true;
        if (const Pending* p = pendingFor(name)) return !p->removal;
    }
    struct stat st {};
    return ::stat(path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DiskDocuments::remove(const std::string& name) {
    if (!exists(name)) return false;
    enqueue(name, {}, true);
    return true;
}

// ---- The writer ----

const DiskDocuments::Pending* DiskDocuments::pendingFor(const std::string& name) const {
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void DiskDocuments::enqueue(const std::string& name, const std::string& content, bool removal) {
    std::lock_guard lock(mu_);
    if (stopped_) return;
    if (unreadable_.count(name)) {
        // What could not be read is never written over: its progress lives on in memory.
        if (removal)
            inMemory_.erase(name);
        else
            inMemory_[name] = content;
        return;
    }
    for (Pending& p : queue_)
        if (p.aside && p.name == name && !p.inFlight) {
            p.content = content;
            p.removal = removal;
            return;
        }
    if (!queue_.empty() && queue_.back().name == name && !queue_.back().inFlight && !queue_.back().aside) {
        queue_.back().content = content;
        queue_.back().removal = removal;
        return;
    }
    Pending p;
    p.name = name;
    p.content = content;
    p.removal = removal;
    if (classOf_) p.cls = classOf_(name);
    p.retryAfter = kFirstRetry;
    queue_.push_back(std::move(p));
    if (asleep_) wakeAtFrameEnd_.store(true, std::memory_order_relaxed);
    // A writer waiting to retry a failing group goes on with this one at once.
    if (waitingRetry_) wake_.notify_one();
}

DiskDocuments::Pending* DiskDocuments::nextDue(Clock::time_point now, Clock::time_point& earliest) {
    earliest = Clock::time_point::max();
    const bool urgent = urgent_ > 0 || stopping_;
    std::set<std::string> held;
    for (Pending& p : queue_) {
        if (!p.aside && !held.insert(p.cls.group).second) continue;
        if (p.retryAt <= now || (urgent && p.failedInRound < round_)) return &p;
        earliest = std::min(earliest, p.retryAt);
    }
    return nullptr;
}

bool DiskDocuments::allFailedIn(uint64_t round) const {
    std::set<std::string> held;
    for (const Pending& p : queue_) {
        if (!p.aside && !held.insert(p.cls.group).second) continue;
        if (p.failedInRound < round) return false;
    }
    return true;
}

void DiskDocuments::endFrame() {
    // Set only while the writer sleeps in its wait, so no lock is needed to wake it.
    if (wakeAtFrameEnd_.exchange(false, std::memory_order_relaxed)) wake_.notify_one();
}

void DiskDocuments::writerLoop() {
    std::unique_lock lock(mu_);
    auto listenUntil = Clock::now();
    const auto hasWork = [this] { return stopping_ || !queue_.empty(); };
    for (;;) {
        // Waking a sleeping thread costs the waker a system call (tens of microseconds on a
        // busy virtual machine), so for a while after its last write the writer looks for work
        // on its own; only then does it sleep until the end of a frame that saved wakes it.
        while (!hasWork() && Clock::now() < listenUntil) wake_.wait_for(lock, kListenEvery, hasWork);
        if (!hasWork()) {
            asleep_ = true;
            wake_.wait(lock, hasWork);
            asleep_ = false;
        }
        if (stopping_ && (queue_.empty() || allFailedIn(round_))) return;
        Clock::time_point earliest;
        Pending* next = nextDue(Clock::now(), earliest);
        if (!next) {
            // Every write that may go is failing: wait for the first retry, new work or a flush.
            waitingRetry_ = true;
            wake_.wait_until(lock, earliest);
            waitingRetry_ = false;
            continue;
        }
        // Only this thread erases, and nothing merges into a write in flight, so the reference
        // holds with the lock let go.
        Pending& p = *next;
        p.inFlight = true;
        lock.unlock();
        int err = 0;
        if (p.removal) {
            // A removed file's previous version goes too, or the next read would bring it back.
            for (const std::string& n : {p.name, previousName(p.name)})
                if (!err && ::unlink(path(n).c_str()) != 0 && errno != ENOENT) err = errno;
        } else {
            err = writeFile(p.name, p.content);
        }
        lock.lock();
        p.inFlight = false;
        listenUntil = Clock::now() + kListenFor;
        if (err == 0) {
            reported_.erase(p.name);
            setProblem(p.name, "");
            queue_.erase(std::find_if(queue_.begin(), queue_.end(), [&p](const Pending& q) { return &q == &p; }));
            done_.notify_all();
            continue;
        }
        setProblem(p.name, reasonOf(err));
        const std::string name = p.name;
        ++p.failures;
        p.failedInRound = round_;
        p.retryAt = Clock::now() + (p.aside ? Clock::duration(kLastRetry) : p.retryAfter);
        p.retryAfter = std::min<Clock::duration>(p.retryAfter * 2, kLastRetry);
        // A lesser file that keeps failing holds the rest of its group no longer.
        if (p.cls.lesser && p.failures >= kTriesBeforeAside) p.aside = true;
        if (reported_.insert(name).second) {
            const std::string line = "cannot save " + name + " in " + folder_ + ": " + reasonOf(err) +
                                     " (play goes on; the save is tried again)";
            lock.unlock();
            report(line);
            lock.lock();
        }
        // Told after the report, so a flush that returns false has seen it made.
        done_.notify_all();
    }
}

bool DiskDocuments::flush() {
    std::unique_lock lock(mu_);
    if (queue_.empty()) return true;
    if (stopped_) return false;
    // Every failing write is tried once more now; a write under way is a fresh try already.
    const uint64_t round = ++round_;
    ++urgent_;
    wake_.notify_all();
    done_.wait(lock, [&] { return queue_.empty() || allFailedIn(round); });
    --urgent_;
    return queue_.empty();
}

void DiskDocuments::stopWriter() {
    {
        std::lock_guard lock(mu_);
        if (stopped_) return;
        stopping_ = true;
        ++round_;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    std::string unsaved;
    {
        std::lock_guard lock(mu_);
        stopped_ = true;
        std::set<std::string> named;
        for (const Pending& p : queue_)
            if (named.insert(p.name).second) unsaved_.push_back(p.name);
        for (const auto& [name, content] : inMemory_)
            if (named.insert(name).second) unsaved_.push_back(name);
        for (const auto& n : unsaved_) unsaved += (unsaved.empty() ? "" : ", ") + n;
    }
    if (!unsaved.empty()) report("quitting with progress not saved in " + folder_ + ": " + unsaved);
}

std::vector<std::string> DiskDocuments::close() {
    stopWriter();
    std::lock_guard lock(mu_);
    return unsaved_;
}

void DiskDocuments::report(const std::string& line) {
    std::function<void(const std::string&)> to;
    {
        std::lock_guard lock(mu_);
        to = report_;
    }
    if (to)
        to(line);
    else
        std::fprintf(stderr, "triptych: %s\n", line.c_str());
}

// ---------------------------------------------------------------------------------------------
// MemoryDocuments

std::optional<std::string> MemoryDocuments::readText(const std::string& name) {
    if (!validName(name)) return std::nullopt;
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

std::optional<std::vector<std::string>> MemoryDocuments::readLines(const std::string& name) {
    auto text = readText(name);
    if (!text) return std::nullopt;
    return splitLines(*text);
}

bool MemoryDocuments::replace(const std::string& name, const std::string& content) {
    if (!validName(name)) return false;
    files[name] = content;
    ++writes;
    bytesWritten += content.size();
    return true;
}

bool MemoryDocuments::exists(const std::string& name) { return validName(name) && files.count(name) > 0; }

bool MemoryDocuments::remove(const std::string& name) { return validName(name) && files.erase(name) > 0; }

std::string MemoryDocuments::setAside(const std::string& name) {
    auto it = files.find(name);
    if (it == files.end()) return "";
    for (int k = 0;; ++k) {
        const std::string to = name + ".damaged" + (k ? "." + std::to_string(k) : "");
        if (files.count(to)) continue;
        files[to] = std::move(it->second);
        files.erase(it);
        return to;
    }
}

void MemoryDocuments::tell(const std::string& file, const std::string& reason, const std::string& line) {
    (void)file;
    (void)reason;
    told.push_back(line);
}

// ---------------------------------------------------------------------------------------------
// Folder check

bool checkDocumentsFolder(const std::string& folder, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    const fs::file_status st = fs::status(dir, ec);
    if (fs::exists(st) && !fs::is_directory(st)) {
        why = "it is a file, not a folder";
        return false;
    }
    if (!fs::exists(st) && !fs::create_directories(dir, ec) && ec) {
        why = "cannot create it: " + ec.message();
        return false;
    }
    // As long as the longest temporary name a save makes, so a folder that takes this file
    // takes every save's; a block written and flushed finds a full disk.
    std::string probe = (dir / ".write-check-").string();
    probe.append(128 + 11 - 6 - std::string(".write-check-").size(), 'x');
    probe += "XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        why = "cannot write in it: " + std::string(std::strerror(errno));
        return false;
    }
    const std::string block(4096, '\0');
    int err = writeAll(fd, block.data(), block.size()) ? 0 : errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (err) {
        why = "cannot write in it: " + std::string(std::strerror(err));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// One program per folder

FolderLock::FolderLock(const std::string& folder) {
    const std::string at = (folder.empty() ? std::string(".") : folder) + "/" + kFileName;
    const int fd = ::open(at.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        std::string pid;
        readAll(fd, pid);
        ::close(fd);
        if (err != EWOULDBLOCK) {
            error_ = std::strerror(err);
            return;
        }
        holder_ = std::strtol(pid.c_str(), nullptr, 10);
        if (holder_ < 0) holder_ = 0;
        return;
    }
    // The holder's pid, for the message a second program gives; the lock itself is what counts.
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        if (::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
            // Without the pid the lock holds all the same.
        }
    }
    fd_ = fd;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace eng
