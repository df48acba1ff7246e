#pragma once
// The documents folder: small text files read as lines and replaced whole. Names are plain
// file names (no folders, no "..", no leading dot); anything else is refused.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Documents {
public:
    virtual ~Documents() = default;
    // The file's lines without their line ends (a last line without one counts too); nothing
    // when the file is missing, unreadable or the name is refused.
    virtual std::optional<std::vector<std::string>> readLines(const std::string& name) = 0;
    virtual std::optional<std::string> readText(const std::string& name) = 0;
    // Replace the file atomically: write a temporary file in the same folder, flush, rename.
    // False (old file untouched) when that fails.
    virtual bool replace(const std::string& name, const std::string& content) = 0;
    virtual bool exists(const std::string& name) = 0;
    // True when a file was removed (false when there was none).
    virtual bool remove(const std::string& name) = 0;

    // Non-empty, at most 128 characters, no '/', '\\' or NUL, not starting with '.'.
    static bool validName(const std::string& name);
};

// A real folder on disk.
class DiskDocuments : public Documents {
public:
    explicit DiskDocuments(std::string folder);  // created if missing
    const std::string& folder() const { return folder_; }
    std::optional<std::vector<std::string>> readLines(const std::string& name) override;
    std::optional<std::string> readText(const std::string& name) override;
    bool replace(const std::string& name, const std::string& content) override;
    bool exists(const std::string& name) override;
    bool remove(const std::string& name) override;
    // The default folder: $XDG_DATA_HOME/triptych, else ~/.local/share/triptych, else (no HOME)
    // ./triptych-data.
    static std::string defaultFolder();

    // Test faults: names that cannot be opened for reading/writing, and the next write of a
    // name cut short after n bytes (the temporary file, "<name>.tmp-XXXXXX", is left
    // half-written and never renamed; replace returns false).
    void failOpen(const std::string& name, bool fail = true);
    void crashWriteAfter(const std::string& name, size_t bytes);

private:
    std::string path(const std::string& name) const;
    std::string folder_;
    std::map<std::string, bool> failOpen_;
    std::map<std::string, size_t> crashAfter_;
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
