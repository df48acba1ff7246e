#pragma once
// The table files built into the program, byte for byte as they stand in text/.
#include <cstddef>
#include <span>

namespace textdata {

struct EmbeddedFile {
    const char* name;  // the file name without ".txt"
    const unsigned char* data;
    std::size_t size;
};

// In file-name order.
std::span<const EmbeddedFile> embeddedFiles();

}  // namespace textdata
