/*
 * Checks that an address is a plain web link with a host, then either records it or hands it to
 * xdg-open in a child process. Both openers go through the same check before acting. The desktop
 * one keeps the ids of its children and collects finished ones at each later call.
 */
#include "core/links.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

extern char** environ;

namespace eng {

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool LinkOpener::acceptable(const std::string& url) {
    // Unsigned, so bytes from 0x80 up are not taken for negative values and refused as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    size_t rest;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    const size_t authEnd = url.find_first_of("/?#", rest);
    std::string host = url.substr(rest, authEnd == std::string::npos ? std::string::npos : authEnd - rest);
    if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    if (!host.empty() && host[0] == '[') {
        // A bracketed host holds colons of its own, so it is handled before the port is cut off;
        // "[]" closes at index 1 and is refused.
        const size_t close = host.find(']');
        return close != std::string::npos && close > 1;
    }
    host = host.substr(0, host.find(':'));
    return !host.empty();
}

bool RecordingLinkOpener::open(const std::string& url) {
    if (!acceptable(url)) {
        refused.push_back(url);
        return false;
    }
    opened.push_back(url);
    return true;
}

DesktopLinkOpener::~DesktopLinkOpener() { reap(); }

void DesktopLinkOpener::reap() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        const pid_t r = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        // With WNOHANG, 0 means still running, so only those ids stay listed.
        return r != 0;  // exited (reaped) or no longer ours
    });
}

bool DesktopLinkOpener::open(const std::string& url) {
    reap();
    if (!acceptable(url)) return false;
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // Success means only that the child was started, not that a browser opened the address.
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(static_cast<int>(pid));
    return true;
}

}  // namespace eng
