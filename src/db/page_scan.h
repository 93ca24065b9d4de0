#pragma once
// A reading of an SQLite file's pages without its schema: the table b-trees the file holds, found
// by their pages alone, each with the shape of its rows. For a file whose schema page is damaged,
// so that the engine can no longer name its tables.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hx::db {

// The storage classes a column of a b-tree's rows was seen to hold.
struct ColumnKinds {
    long integers = 0, reals = 0, texts = 0, blobs = 0, nulls = 0;
};

struct TableTree {
    std::uint32_t root = 0;            // the b-tree's root page
    int columns = 0;                   // the column count of its rows (the most common one)
    long long cells = 0;               // rows found in its readable leaves
    std::vector<ColumnKinds> kinds;    // per column, over the rows sampled
};

struct PageScan {
    int pageSize = 0;
    int reservedBytes = 0;             // bytes at the end of each page the b-trees do not use
    std::uint32_t pageCount = 0;
    bool headerSound = false;          // the file's first 100 bytes were readable as its header
    std::vector<TableTree> trees;      // every table b-tree with rows, by root page
};

// Reads the file's pages. Nothing when no page size fits or the file cannot be read.
std::optional<PageScan> ScanTableTrees(const std::string& path);

} // namespace hx::db
