#pragma once
// The documents folder: small text files read as lines and replaced whole. Names are plain
// file names (no folders, no "..", no leading dot); anything else is refused.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class Documents {
public:
    virtual ~Documents() = default;
    // The file's lines without their line ends (a last line without one counts too); nothing
    // when the file is missing, unreadable or the name is refused. A save still on its way to
    // the disk is read as saved.
    virtual std::optional<std::vector<std::string>> readLines(const std::string& name) = 0;
    virtual std::optional<std::string> readText(const std::string& name) = 0;
    // Replace the file atomically (a temporary file in the same folder, flushed, renamed over
    // it), after every save asked for before. False only for a refused name: whether the disk
    // took it is known later (flush).
    virtual bool replace(const std::string& name, const std::string& content) = 0;
    virtual bool exists(const std::string& name) = 0;
    // True when a file was removed (false when there was none).
    virtual bool remove(const std::string& name) = 0;
    // Clears the temporaries a save killed half-way left behind ("<name>.tmp-XXXXXX", older
    // than a minute), of the given file names only: a shared folder's other files stay.
    virtual void sweepTemporaries(const std::vector<std::string>& names) { (void)names; }
    // Waits until every save asked for so far is on disk: false when one failed (it stays
    // queued, with those after it).
    virtual bool flush() { return true; }
    // The end of a frame: its saves may go to the disk now (while the frame thread waits for
    // the next frame) rather than in the middle of the frame's work.
    virtual void endFrame() {}

    // Non-empty, at most 128 characters, no '/', '\\' or NUL, not starting with '.'.
    static bool validName(const std::string& name);
};

// A real folder on disk. Saves go through one writer thread, in the order they were asked
// for, so the frame never waits for the disk: for 10 s after its last write the writer looks
// for saves every 10 ms, and after that it sleeps until the end of a frame that saved (or a
// flush) wakes it. Two queued saves of one file with nothing between them become the later
// one. A write that fails is retried (after 0.1 s, doubling up to 5 s) and holds every later
// one behind it: the disk only ever holds what the files were at some earlier moment, never a
// later save without an earlier one. Each file that starts failing is reported once, with the
// reason, until it is saved again. Destroying the folder writes what is queued, stopping at a
// write that fails again.
class DiskDocuments : public Documents {
public:
    explicit DiskDocuments(std::string folder);  // created if missing
    ~DiskDocuments() override;
    DiskDocuments(const DiskDocuments&) = delete;
    DiskDocuments& operator=(const DiskDocuments&) = delete;

    const std::string& folder() const { return folder_; }
    std::optional<std::vector<std::string>> readLines(const std::string& name) override;
    std::optional<std::string> readText(const std::string& name) override;
    bool replace(const std::string& name, const std::string& content) override;
    bool exists(const std::string& name) override;
    bool remove(const std::string& name) override;
    void sweepTemporaries(const std::vector<std::string>& names) override;
    bool flush() override;
    void endFrame() override;

    // The default folder: $XDG_DATA_HOME/triptych, else ~/.local/share/triptych, else (no HOME)
    // ./triptych-data.
    static std::string defaultFolder();
    // Where failure reports go (one line each, without its line end; called on the writer
    // thread). By default stderr.
    void setReporter(std::function<void(const std::string&)> report);

    // Test faults: names that cannot be opened for reading/writing, and the next write of a
    // name cut short after n bytes (the temporary file, "<name>.tmp-XXXXXX", is left
    // half-written and never renamed; the write counts as failed).
    void failOpen(const std::string& name, bool fail = true);
    void crashWriteAfter(const std::string& name, size_t bytes);

protected:
    // One file's atomic replace, run on the writer thread: 0, or the errno of the step that
    // failed (the old file untouched). A class that overrides it calls stopWriter() in its own
    // destructor, so no write runs into a half-destroyed object.
    virtual int writeFile(const std::string& name, const std::string& content);
    // Writes what is queued (stopping at a write that fails again) and ends the writer thread.
    void stopWriter();

private:
    struct Pending {
        std::string name;
        std::string content;
        bool removal = false;
    };
    std::string path(const std::string& name) const;
    const Pending* pendingFor(const std::string& name) const;  // the latest; mu_ held
    void enqueue(const std::string& name, const std::string& content, bool removal);
    void writerLoop();
    void report(const std::string& line);

    std::string folder_;

    std::mutex mu_;  // guards everything below but the thread itself
    std::map<std::string, bool> failOpen_;
    std::map<std::string, size_t> crashAfter_;
    std::condition_variable wake_;  // the writer: work, a retry asked for, or the end
    std::condition_variable done_;  // flush: a write finished or failed
    std::deque<Pending> queue_;     // front is the next (or the current) write
    bool writing_ = false;          // the front is being written: nothing merges into it
    bool asleep_ = false;           // the writer waits for work and must be woken
    std::atomic<bool> wakeAtFrameEnd_{false};
    bool retryNow_ = false;
    bool stopping_ = false;
    bool stopped_ = false;
    uint64_t failures_ = 0;
    std::set<std::string> reported_;  // files failing since they were reported
    std::function<void(const std::string&)> report_;
    std::thread writer_;
};

// In memory, for tests and for runs without a folder.
class MemoryDocuments : public Documents {
public:
    std::optional<std::vector<std::string>> readLines(const std::string& name) override;
    std::optional<std::string> readText(const std::string& name) override;
    bool replace(const std::string& name, const std::string& content) override;
    bool exists(const std::string& name) override;
    bool remove(const std::string& name) override;
    std::map<std::string, std::string> files;
    int writes = 0;
    uint64_t bytesWritten = 0;
};

// Can saves be made in folder? Creates it when missing; false with why (naming the cause, not
// the folder) when it is not a folder or a file cannot be created in it.
bool checkDocumentsFolder(const std::string& folder, std::string& why);

// Split text into lines as readLines does.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace eng
