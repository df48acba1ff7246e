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
    // A program killed inside a save leaves its half-written temporary file behind; nothing
    // reads them, so they are cleared here. Fresh ones may be another instance's save in flight.
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string n = e.path().filename().string();
        const size_t at = n.rfind(".tmp-");
        if (at == std::string::npos || at == 0 || n.size() != at + 11 || !e.is_regular_file(ec)) continue;
        const auto written = e.last_write_time(ec);
        if (!ec && now - written > std::chrono::minutes(1)) std::filesystem::remove(e.path(), ec);
    }
}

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
    if (fail)
        failOpen_[name] = true;
    else
        failOpen_.erase(name);
}

void DiskDocuments::crashWriteAfter(const std::string& name, size_t bytes) { crashAfter_[name] = bytes; }

std::optional<std::string> DiskDocuments::readText(const std::string& name) {
    if (!validName(name) || failOpen_.count(name)) return std::nullopt;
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

bool DiskDocuments::replace(const std::string& name, const std::string& content) {
    if (!validName(name) || failOpen_.count(name)) return false;
    const std::string target = path(name);
    std::vector<char> tmpl(target.begin(), target.end());
    for (char ch : std::string(".tmp-XXXXXX")) tmpl.push_back(ch);
    tmpl.push_back('\0');
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    const std::string tmp(tmpl.data());

    if (auto crash = crashAfter_.find(name); crash != crashAfter_.end()) {
        // A simulated crash mid-write: the half-written temporary stays behind, unrenamed.
        const size_t n = std::min(crash->second, content.size());
        crashAfter_.erase(crash);
        writeAll(fd, content.data(), n);
        ::close(fd);
        return false;
    }

    bool ok = writeAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool DiskDocuments::exists(const std::string& name) {
    if (!validName(name)) return false;
    struct stat st {};
    return ::stat(path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DiskDocuments::remove(const std::string& name) {
    if (!validName(name)) return false;
    return ::unlink(path(name).c_str()) == 0;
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
