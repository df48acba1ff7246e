#include "core/documents.h"

#include <fcntl.h>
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
// DiskDocuments

DiskDocuments::DiskDocuments(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty()) folder_ = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);  // a failure shows later as failed saves
    writer_ = std::thread([this] { writerLoop(); });
}

// A program killed inside a save leaves its half-written temporary file behind; nothing reads
// them. Fresh ones may be another instance's save in flight.
void DiskDocuments::sweepTemporaries(const std::vector<std::string>& names) {
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string n = e.path().filename().string();
        const size_t at = n.rfind(".tmp-");
        if (at == std::string::npos || n.size() != at + 11) continue;
        if (std::find(names.begin(), names.end(), n.substr(0, at)) == names.end() || !e.is_regular_file(ec)) continue;
        const auto written = e.last_write_time(ec);
        if (!ec && now - written > std::chrono::minutes(1)) std::filesystem::remove(e.path(), ec);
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

void DiskDocuments::crashWriteAfter(const std::string& name, size_t bytes) {
    std::lock_guard lock(mu_);
    crashAfter_[name] = bytes;
}

void DiskDocuments::setReporter(std::function<void(const std::string&)> report) {
    std::lock_guard lock(mu_);
    report_ = std::move(report);
}

std::optional<std::string> DiskDocuments::readText(const std::string& name) {
    if (!validName(name)) return std::nullopt;
    {
        std::lock_guard lock(mu_);
        if (failOpen_.count(name)) return std::nullopt;
        if (const Pending* p = pendingFor(name)) return p->removal ? std::nullopt : std::optional(p->content);
    }
    const int fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

std::optional<std::vector<std::string>> DiskDocuments::readLines(const std::string& name) {
    auto text = readText(name);
    if (!text) return std::nullopt;
    return splitLines(*text);
}

namespace {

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

}  // namespace

int DiskDocuments::writeFile(const std::string& name, const std::string& content) {
    std::optional<size_t> cut;
    {
        std::lock_guard lock(mu_);
        if (failOpen_.count(name)) return EACCES;
        if (auto crash = crashAfter_.find(name); crash != crashAfter_.end()) {
            cut = std::min(crash->second, content.size());
            crashAfter_.erase(crash);
        }
    }
    const std::string target = path(name);
    std::vector<char> tmpl(target.begin(), target.end());
    for (char ch : std::string(".tmp-XXXXXX")) tmpl.push_back(ch);
    tmpl.push_back('\0');
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return errno;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    const std::string tmp(tmpl.data());

    if (cut) {
        // A simulated crash mid-write: the half-written temporary stays behind, unrenamed.
        writeAll(fd, content.data(), *cut);
        ::close(fd);
        return EIO;
    }

    int err = writeAll(fd, content.data(), content.size()) ? 0 : errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        return err;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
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

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kFirstRetry{100}, kLastRetry{5000};
constexpr std::chrono::milliseconds kListenEvery{10}, kListenFor{10000};

std::string reasonOf(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

const DiskDocuments::Pending* DiskDocuments::pendingFor(const std::string& name) const {
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void DiskDocuments::enqueue(const std::string& name, const std::string& content, bool removal) {
    std::lock_guard lock(mu_);
    // The front may be on its way to the disk already; anything behind it may still change.
    const bool backBeingWritten = writing_ && queue_.size() == 1;
    if (!queue_.empty() && queue_.back().name == name && !backBeingWritten) {
        queue_.back().content = content;
        queue_.back().removal = removal;
        return;
    }
    queue_.push_back({name, content, removal});
    if (asleep_) wakeAtFrameEnd_.store(true, std::memory_order_relaxed);
}

void DiskDocuments::endFrame() {
    // Set only while the writer sleeps in its wait, so no lock is needed to wake it.
    if (wakeAtFrameEnd_.exchange(false, std::memory_order_relaxed)) wake_.notify_one();
}

void DiskDocuments::writerLoop() {
    std::unique_lock lock(mu_);
    auto retryAfter = kFirstRetry;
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
        if (queue_.empty()) return;  // stopping, and all written
        // Only this thread pops, and nothing merges into the front while it is written, so the
        // reference holds with the lock let go.
        const Pending& next = queue_.front();
        writing_ = true;
        lock.unlock();
        int err = 0;
        if (next.removal) {
            if (::unlink(path(next.name).c_str()) != 0 && errno != ENOENT) err = errno;
        } else {
            err = writeFile(next.name, next.content);
        }
        lock.lock();
        writing_ = false;
        listenUntil = Clock::now() + kListenFor;
        if (err == 0) {
            reported_.erase(next.name);
            queue_.pop_front();
            retryAfter = kFirstRetry;
            done_.notify_all();
            continue;
        }
        if (reported_.insert(next.name).second) {
            const std::string line = "cannot save " + next.name + " in " + folder_ + ": " + reasonOf(err) +
                                     " (play goes on; the save is tried again)";
            lock.unlock();
            report(line);
            lock.lock();
        }
        // Told after the report, so a flush that returns false has seen it made.
        ++failures_;
        done_.notify_all();
        if (stopping_) return;
        retryNow_ = false;
        wake_.wait_for(lock, retryAfter, [this] { return retryNow_ || stopping_; });
        retryAfter = std::min(retryAfter * 2, kLastRetry);
    }
}

bool DiskDocuments::flush() {
    std::unique_lock lock(mu_);
    if (queue_.empty()) return true;
    if (stopped_) return false;
    const uint64_t failed = failures_;
    // A writer that is waiting (for work, or to retry a write) goes now; a write under way is a
    // fresh try already.
    if (!writing_) {
        retryNow_ = true;
        wake_.notify_all();
    }
    done_.wait(lock, [&] { return queue_.empty() || failures_ != failed; });
    return queue_.empty();
}

void DiskDocuments::stopWriter() {
    {
        std::lock_guard lock(mu_);
        if (stopped_) return;
        stopping_ = true;
        retryNow_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    std::string unsaved;
    {
        std::lock_guard lock(mu_);
        stopped_ = true;
        std::set<std::string> named;
        for (const Pending& p : queue_)
            if (named.insert(p.name).second) unsaved += (unsaved.empty() ? "" : ", ") + p.name;
    }
    if (!unsaved.empty()) report("quitting with progress not saved in " + folder_ + ": " + unsaved);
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
    // takes every save's.
    std::string probe = (dir / ".write-check-").string();
    probe.append(128 + 11 - 6 - std::string(".write-check-").size(), 'x');
    probe += "XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        why = "cannot write in it: " + std::string(std::strerror(errno));
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace eng
