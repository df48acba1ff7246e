#pragma once
// The documents folder: small text files read as lines and replaced whole. Names are plain
// file names (no folders, no "..", no leading dot); anything else is refused.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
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
    // than a minute or dated in the future), of the given file names (and their previous
    // versions) only: a shared folder's other files stay.
    virtual void sweepTemporaries(const std::vector<std::string>& names) { (void)names; }
    // Waits until every save asked for so far is on disk: false when one failed (it stays
    // queued, with those after it).
    virtual bool flush() { return true; }
    // The end of a frame: its saves may go to the disk now (while the frame thread waits for
    // the next frame) rather than in the middle of the frame's work.
    virtual void endFrame() {}
    // Writes what is queued, trying each failing file once more, and takes no more saves: the
    // names of the files whose latest progress is not on disk.
    virtual std::vector<std::string> close() { return {}; }

    // How a file's saves are ordered: the saves of one group reach the disk in the order they
    // were asked for, a failing one holding the group's later ones; a lesser file that keeps
    // failing is set aside (retried now and then) so it holds nothing back. Without a rule every
    // file is in one group and none is lesser.
    // The files of `kin` keep their previous versions together with this one's: the previous
    // versions of a file and its kin are what the disk held at one moment.
    struct SaveClass {
        std::string group;
        bool lesser = false;
        std::vector<std::string> kin;
    };
    virtual void setSaveClasses(std::function<SaveClass(const std::string&)> rule) { (void)rule; }

    // A file as found: missing, read whole, present but no regular file (a folder, a FIFO, a
    // link to nothing...), or present and not readable (its progress must not be written over).
    struct Found {
        enum class Kind { Missing, Read, NotRegular, Unreadable };
        Kind kind = Kind::Missing;
        std::string text;    // Read
        std::string reason;  // NotRegular, Unreadable
    };
    virtual Found find(const std::string& name);
    // The lines of a file `whole` accepts: the file's own, else its previous good version's
    // (kept beside it by every save). A present file that is refused (no regular file, or its
    // lines not whole) is moved aside as "<name>.damaged" and reported; one that cannot be read
    // is reported and never written over (its saves stay in memory). Nothing only when neither
    // version reads. `fromPrevious`, when given, tells which version was loaded.
    std::optional<std::vector<std::string>> readChecked(const std::string& name,
                                                        const std::function<bool(const std::vector<std::string>&)>& whole,
                                                        bool* fromPrevious = nullptr);

    // What keeps progress off the disk now, one entry a file, oldest first: a save that keeps
    // failing, a file that cannot be read (kept in memory), a damaged file set aside (until it
    // is saved again). `problemsVersion` changes whenever the list does.
    struct Problem {
        std::string file;
        std::string reason;
        bool operator==(const Problem&) const = default;
    };
    virtual std::vector<Problem> problems() { return {}; }
    virtual uint64_t problemsVersion() { return 0; }

    // Non-empty, at most 128 characters, no '/', '\\' or NUL, not starting with '.'.
    static bool validName(const std::string& name);
    static std::string previousName(const std::string& name) { return name + ".previous"; }

protected:
    // readChecked's steps: the found file moved aside (the name it now has, "" when it could not
    // be moved), a file that must never be written over, and a line for the player (stderr).
    virtual std::string setAside(const std::string& name) { (void)name; return ""; }
    virtual void keepInMemory(const std::string& name, const std::string& reason) { (void)name; (void)reason; }
    virtual void tell(const std::string& file, const std::string& reason, const std::string& line) {
        (void)file; (void)reason; (void)line;
    }
};

// A real folder on disk. Saves go through one writer thread, in the order they were asked
// for within each save group, so the frame never waits for the disk: for 10 s after its last
// write the writer looks for saves every 10 ms, and after that it sleeps until the end of a
// frame that saved (or a flush) wakes it. Two queued saves of one file with nothing between
// them become the later one. A write that fails is retried (after 0.1 s, doubling up to 5 s)
// and holds every later one of its group behind it: the disk only ever holds what a group's
// files were at some earlier moment, never a later save without an earlier one. A lesser file
// failing a third time is set aside and retried every 5 s. Each file that starts failing is
// reported once, with the reason, until it is saved again. Every save first keeps the file it
// replaces (and its kin's) as "<name>.previous". A folder removed under it is made again by
// the next save.
// Destroying the folder writes what is queued, stopping where writes fail again.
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
    std::vector<std::string> close() override;
    void setSaveClasses(std::function<SaveClass(const std::string&)> rule) override;
    Found find(const std::string& name) override;
    std::vector<Problem> problems() override;
    uint64_t problemsVersion() override { return problemsVersion_.load(std::memory_order_relaxed); }

    // The default folder: $XDG_DATA_HOME/triptych, else ~/.local/share/triptych, else (no HOME)
    // ./triptych-data.
    static std::string defaultFolder();
    // Where failure reports go (one line each, without its line end; called on the writer
    // thread). By default stderr.
    void setReporter(std::function<void(const std::string&)> report);

    // Test faults: names that cannot be opened for reading/writing, names whose opening for
    // reading fails with `err` (as a file of mode 000 does for anyone but root), and the next
    // write of a name cut short after n bytes (the temporary file, "<name>.tmp-XXXXXX", is left
    // half-written and never renamed; the write counts as failed).
    void failOpen(const std::string& name, bool fail = true);
    void failRead(const std::string& name, int err);
    void crashWriteAfter(const std::string& name, size_t bytes);

protected:
    // One file's atomic replace, run on the writer thread: 0, or the errno of the step that
    // failed (the old file untouched). A class that overrides it calls stopWriter() in its own
    // destructor, so no write runs into a half-destroyed object.
    virtual int writeFile(const std::string& name, const std::string& content);
    // Writes what is queued (stopping where writes fail again) and ends the writer thread.
    void stopWriter();

    std::string setAside(const std::string& name) override;
    void keepInMemory(const std::string& name, const std::string& reason) override;
    void tell(const std::string& file, const std::string& reason, const std::string& line) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        std::string name;
        std::string content;
        bool removal = false;
        SaveClass cls;
        bool inFlight = false;  // being written: nothing merges into it
        bool aside = false;     // a lesser file set aside: it holds nothing back
        int failures = 0;
        uint64_t failedInRound = 0;
        Clock::time_point retryAt{};
        Clock::duration retryAfter{};
    };
    std::string path(const std::string& name) const;
    const Pending* pendingFor(const std::string& name) const;  // the latest; mu_ held
    void enqueue(const std::string& name, const std::string& content, bool removal);
    void writerLoop();
    void report(const std::string& line);
    int keepPrevious(const std::string& name);
    // mu_ held: the next write that may go (the first of each group, and those set aside), and
    // whether every one that may go has failed in `round`.
    Pending* nextDue(Clock::time_point now, Clock::time_point& earliest);
    bool allFailedIn(uint64_t round) const;
    void setProblem(const std::string& file, const std::string& reason);  // "" clears; mu_ held

    std::string folder_;

    std::mutex mu_;  // guards everything below but the thread itself
    std::map<std::string, bool> failOpen_;
    std::map<std::string, int> failRead_;
    std::map<std::string, size_t> crashAfter_;
    std::function<SaveClass(const std::string&)> classOf_;
    std::condition_variable wake_;  // the writer: work, a retry asked for, or the end
    std::condition_variable done_;  // flush: a write finished or failed
    std::list<Pending> queue_;      // in the order asked for
    std::map<std::string, std::string> inMemory_;  // files never written over: their latest save
    std::set<std::string> unreadable_;
    bool asleep_ = false;        // the writer waits for work and must be woken
    bool waitingRetry_ = false;  // the writer waits for a retry time: new work wakes it
    std::atomic<bool> wakeAtFrameEnd_{false};
    uint64_t round_ = 0;  // a flush or the close: every failing write is tried once more
    int urgent_ = 0;      // flushes waiting
    bool stopping_ = false;
    bool stopped_ = false;
    std::set<std::string> reported_;  // files failing since they were reported
    std::vector<Problem> problems_;
    std::atomic<uint64_t> problemsVersion_{0};
    std::vector<std::string> unsaved_;  // after the close
    std::map<std::string, std::string> keptAsPrevious_;  // the writer thread's own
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
    std::vector<std::string> told;  // damage reports, for tests
    int writes = 0;
    uint64_t bytesWritten = 0;

protected:
    std::string setAside(const std::string& name) override;
    void tell(const std::string& file, const std::string& reason, const std::string& line) override;
};

// Can saves be made in folder? Creates it when missing; false with why (naming the cause, not
// the folder) when it is not a folder, or a file cannot be created in it, or a block cannot be
// written there (a full disk).
bool checkDocumentsFolder(const std::string& folder, std::string& why);

// One running program per folder: an advisory lock on a lock file inside it, which the kernel
// lets go when the process ends however it ends. Without the lock (held by another process,
// `holder` its pid when known, 0 otherwise; or no lock file could be made) ok() is false.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool ok() const { return fd_ >= 0; }
    long holder() const { return holder_; }
    const std::string& error() const { return error_; }  // when no lock file could be made
    static constexpr const char* kFileName = ".triptych.lock";

private:
    int fd_ = -1;
    long holder_ = 0;
    std::string error_;
};

// Split text into lines as readLines does.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace eng
