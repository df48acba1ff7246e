#pragma once
// Opening an external link in the desktop's browser. Only http and https addresses are
// accepted; they go to the opener as one argument, never through a shell.
#include <string>
#include <vector>

namespace eng {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // False when the address is refused or the opener could not be started.
    virtual bool open(const std::string& url) = 0;
    // "http://" or "https://" (scheme in any case) and a non-empty host; no whitespace or
    // control characters anywhere.
    static bool acceptable(const std::string& url);
};

// Headless: records what would have been opened.
class RecordingLinkOpener : public LinkOpener {
public:
    bool open(const std::string& url) override;
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};

// Desktop: runs xdg-open with the address as its only argument (no shell), without waiting.
// Children that have exited are reaped on later calls and on destruction (never blocking), so
// no SIGCHLD handler is needed.
class DesktopLinkOpener : public LinkOpener {
public:
    ~DesktopLinkOpener() override;
    bool open(const std::string& url) override;

private:
    void reap();
    std::vector<int> children_;
};

}  // namespace eng
