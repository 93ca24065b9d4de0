// The pages of an SQLite file read by the file format's own rules (b-tree page headers, cell
// pointers, record headers), never trusting a number read from the file: every offset and page
// number is checked against the page and the file before it is used.
#include "db/page_scan.h"

#include "platform/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace hx::db {

namespace {

// The four values the format allows in the first byte of a b-tree page header.
constexpr std::uint8_t kInteriorTable = 5;
constexpr std::uint8_t kLeafTable = 13;
constexpr std::uint8_t kInteriorIndex = 2;
constexpr std::uint8_t kLeafIndex = 10;
// The database header fills the first 100 bytes of page 1, so that page's b-tree header starts
// behind it.
constexpr int kHeaderSize = 100;
// Bounds the memory spent on column kinds; the column counts still take in every readable cell.
constexpr int kSampledCellsPerTree = 400;
constexpr int kMaxColumns = 2000;
constexpr int kProbePages = 256;   // pages looked at to guess a page size the header does not give

std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }
std::uint32_t be32(const std::uint8_t* p)
{
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// An SQLite varint at p (at most 9 bytes, none past end); its length, 0 when it does not fit.
int varint(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (p + i >= end)
            return 0;
        // The first eight bytes give seven bits each and the ninth all eight, 64 in total. A
        // shorter example: 81 00 gives (1 << 7) | 0 = 128 with length 2.
        if (i == 8) {
            value = (value << 8) | p[i];
            return 9;
        }
        value = (value << 7) | (p[i] & 0x7f);
        if ((p[i] & 0x80) == 0)
            return i + 1;
    }
    return 0;
}

// The size is taken once at opening and stays 0 when the file cannot be opened or measured, which
// ScanTableTrees then refuses as too small.
class PageFile {
public:
    explicit PageFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st {};
        if (m_fd.valid() && ::fstat(m_fd.get(), &st) == 0)
            m_size = static_cast<std::uint64_t>(st.st_size);
    }
    bool valid() const { return m_fd.valid(); }
    std::uint64_t size() const { return m_size; }
    // Page number (1-based) of pageSize bytes; false when it cannot be read whole.
    bool read(std::uint32_t page, int pageSize, std::vector<std::uint8_t>& bytes) const
    {
        bytes.resize(static_cast<std::size_t>(pageSize));
        // page - 1 is unsigned and would wrap for page 0, so callers must pass at least 1; Scanner
        // checks this before it reads.
        const auto offset = static_cast<off_t>(page - 1) * pageSize;
        return ::pread(m_fd.get(), bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
    }

private:
    FileDescriptor m_fd;
    std::uint64_t m_size = 0;
};

// One b-tree page as its header says, once checked.
struct BtreePage {
    std::uint8_t type = 0;
    std::vector<std::uint16_t> cells;   // cell offsets within the page
    std::uint32_t rightChild = 0;       // interior pages
};

// One bad field or cell pointer rejects the whole page, which also keeps index, overflow and
// foreign bytes from passing as table pages by chance. bytes must hold at least usable bytes, and
// headerAt is 100 on page 1 and 0 elsewhere.
std::optional<BtreePage> parsePage(const std::vector<std::uint8_t>& bytes, int headerAt, int usable)
{
    if (headerAt + 8 > usable)
        return std::nullopt;
    const std::uint8_t* h = bytes.data() + headerAt;
    BtreePage page;
    page.type = h[0];
    if (page.type != kInteriorTable && page.type != kLeafTable && page.type != kInteriorIndex &&
        page.type != kLeafIndex)
        return std::nullopt;
    const bool interior = page.type == kInteriorTable || page.type == kInteriorIndex;
    const int headerLength = interior ? 12 : 8;
    const std::uint32_t count = be16(h + 3);
    std::uint32_t contentStart = be16(h + 5);
    // Two bytes cannot hold 65536, so the format writes 0 for it. On a smaller page that value
    // then fails the check against usable.
    if (contentStart == 0)
        contentStart = 65536;
    // The end of the cell pointer array: a leaf on page 2 with 3 cells gives 0 + 8 + 2 * 3 = 14.
    // Cell content may not start before it.
    const std::uint32_t pointersEnd = headerAt + headerLength + 2 * count;
    // The header's last shared byte counts fragmented free bytes, which the format limits to 60.
    if (pointersEnd > static_cast<std::uint32_t>(usable) || contentStart > static_cast<std::uint32_t>(usable) ||
        (count > 0 && contentStart < pointersEnd) || h[7] > 60)
        return std::nullopt;
    // The four bytes at h + 8 lie within the page, because pointersEnd already includes the
    // twelve-byte interior header.
    if (interior)
        page.rightChild = be32(h + 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t at = be16(bytes.data() + headerAt + headerLength + 2 * i);
        // The four bytes required after each offset let trees() and walk() read a child page
        // number from an interior cell without a check of their own.
        if (at < pointersEnd || at < contentStart || at + 4 > static_cast<std::uint32_t>(usable))
            return std::nullopt;
        page.cells.push_back(static_cast<std::uint16_t>(at));
    }
    return page;
}

// The column kinds of one table leaf cell's record; false when the cell does not read as one.
bool readRecordHeader(const std::vector<std::uint8_t>& bytes, std::uint16_t at, int usable,
                      std::vector<std::uint8_t>& serials)
{
    // A table leaf cell is the payload size, the rowid, then the record; both numbers are varints.
    const std::uint8_t* p = bytes.data() + at;
    const std::uint8_t* end = bytes.data() + usable;
    std::uint64_t payload = 0, rowid = 0;
    int n = varint(p, end, payload);
    if (n == 0)
        return false;
    p += n;
    n = varint(p, end, rowid);
    if (n == 0)
        return false;
    p += n;
    // The part of the payload on this page, by the format's rule for table leaves.
    const std::uint64_t maxLocal = static_cast<std::uint64_t>(usable) - 35;
    std::uint64_t local = payload;
    if (payload > maxLocal) {
        // With 4096 usable bytes maxLocal is 4061 and minLocal 4084 * 32 / 255 - 23 = 489. A
        // payload of 5000 gives k = 489 + 4511 % 4092 = 908, so 908 bytes stay on this page and
        // the rest goes to overflow pages.
        const std::uint64_t minLocal = (static_cast<std::uint64_t>(usable) - 12) * 32 / 255 - 23;
        const std::uint64_t k = minLocal + (payload - minLocal) % (static_cast<std::uint64_t>(usable) - 4);
        local = k <= maxLocal ? k : minLocal;
    }
    if (p + std::min<std::uint64_t>(local, payload) > end)
        return false;
    const std::uint8_t* localEnd = p + std::min<std::uint64_t>(local, payload);
    std::uint64_t headerSize = 0;
    n = varint(p, localEnd, headerSize);
    // The header size counts its own varint, hence at least n. The header must lie wholly on this
    // page: overflow pages are not followed, so a record whose header runs on to one does not
    // count.
    if (n == 0 || headerSize < static_cast<std::uint64_t>(n) || headerSize > payload ||
        p + headerSize > localEnd)
        return false;
    const std::uint8_t* headerEnd = p + headerSize;
    p += n;
    serials.clear();
    std::uint64_t bodySize = 0;
    while (p < headerEnd) {
        std::uint64_t serial = 0;
        n = varint(p, headerEnd, serial);
        // Serial types 10 and 11 are reserved by the format. Refusing them here also keeps the
        // index into kIntegerSizes within its ten entries.
        if (n == 0 || serial == 10 || serial == 11 || serials.size() >= static_cast<std::size_t>(kMaxColumns))
            return false;
        p += n;
        static constexpr int kIntegerSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        // From 12 on the serial type carries the length: a blob of 5 bytes is 22 and a text of 5
        // bytes is 23, and both give 5. Types 0, 8 and 9 (null and the constants 0 and 1) take no
        // bytes in the body.
        bodySize += serial >= 12 ? (serial - 12) / 2 : static_cast<std::uint64_t>(kIntegerSizes[serial]);
        serials.push_back(serial == 0 ? 'n' : serial <= 6 || serial == 8 || serial == 9 ? 'i' : serial == 7 ? 'r'
                                           : serial % 2 == 0                            ? 'b'
                                                                                        : 't');
    }
    // The exact sum is what tells a record from stray bytes. A one-byte integer and a three-byte
    // text have the serials 1 and 19: header 3, body 1 + 3, payload 7. The body itself is not
    // read, so it may continue on overflow pages.
    return !serials.empty() && headerSize + bodySize == payload;
}

// Finds table trees from the pages alone, without the schema. It keeps a reference to the
// PageFile, which must outlive it, and readFreelist() has to run before trees() for freed pages to
// be left out.
class Scanner {
public:
    Scanner(const PageFile& file, int pageSize, int reserved)
        : m_file(file), m_pageSize(pageSize), m_usable(pageSize - reserved),
          m_pageCount(static_cast<std::uint32_t>(file.size() / static_cast<std::uint64_t>(pageSize)))
    {
    }

    std::uint32_t pageCount() const { return m_pageCount; }

    // On success bytes still holds the page, and callers read child numbers and records from it
    // through the returned offsets. The buffer is reused, so those offsets are good only until the
    // next call.
    std::optional<BtreePage> page(std::uint32_t number, std::vector<std::uint8_t>& bytes) const
    {
        if (number < 1 || number > m_pageCount || !m_file.read(number, m_pageSize, bytes))
            return std::nullopt;
        return parsePage(bytes, number == 1 ? kHeaderSize : 0, m_usable);
    }

    // The pages listed in the freelist of a sound header: freed pages keep their old rows.
    void readFreelist(const std::vector<std::uint8_t>& header)
    {
        std::uint32_t trunk = be32(header.data() + 32);
        std::vector<std::uint8_t> bytes;
        // A trunk page already in the set ends the loop, so a freelist that points back to itself
        // cannot run for ever.
        while (trunk >= 2 && trunk <= m_pageCount && m_free.insert(trunk).second &&
               m_file.read(trunk, m_pageSize, bytes)) {
            // The leaf count comes from the file, so it is capped at what fits behind the
            // eight-byte trunk header: (4096 - 8) / 4 = 1022. The leaf numbers go in unchecked
            // because they are only compared, never read as pages.
            const std::uint32_t leaves = std::min<std::uint32_t>(be32(bytes.data() + 4), (m_usable - 8) / 4);
            for (std::uint32_t i = 0; i < leaves; ++i)
                m_free.insert(be32(bytes.data() + 8 + 4 * i));
            trunk = be32(bytes.data());
        }
    }

    std::vector<TableTree> trees()
    {
        // Every table page, and the pages interior table pages point to.
        std::set<std::uint32_t> tablePages, children;
        std::vector<std::uint8_t> bytes;
        // Page 1 holds the root of the schema table and is not visited, so it is never reported as
        // a root.
        for (std::uint32_t number = 2; number <= m_pageCount; ++number) {
            if (m_free.count(number))
                continue;
            const auto parsed = page(number, bytes);
            if (!parsed || (parsed->type != kInteriorTable && parsed->type != kLeafTable))
                continue;
            tablePages.insert(number);
            if (parsed->type == kInteriorTable) {
                for (std::uint16_t at : parsed->cells)
                    children.insert(be32(bytes.data() + at));
                children.insert(parsed->rightChild);
            }
        }
        std::vector<TableTree> found;
        for (std::uint32_t root : tablePages) {
            // A table page that no interior page points to counts as a root. A leaf whose parent
            // is damaged therefore comes out as a tree of its own.
            if (children.count(root))
                continue;
            TableTree tree = walk(root);
            // A tree without a single readable record is dropped, so an empty table does not
            // appear.
            if (tree.cells > 0)
                found.push_back(std::move(tree));
        }
        return found;
    }

private:
    // Goes down the tree with an explicit stack, so damaged links cannot exhaust the call stack;
    // seen stops loops, and page() refuses numbers outside the file.
    TableTree walk(std::uint32_t root)
    {
        TableTree tree;
        tree.root = root;
        std::map<int, long> columnCounts;
        std::vector<std::vector<std::uint8_t>> samples;
        std::vector<std::uint32_t> pending{root};
        std::set<std::uint32_t> seen;
        std::vector<std::uint8_t> bytes, serials;
        while (!pending.empty()) {
            const std::uint32_t number = pending.back();
            pending.pop_back();
            if (!seen.insert(number).second || m_free.count(number))
                continue;
            const auto parsed = page(number, bytes);
            if (!parsed)
                continue;
            if (parsed->type == kInteriorTable) {
                for (std::uint16_t at : parsed->cells)
                    pending.push_back(be32(bytes.data() + at));
                // Pushed last and so popped first: leaves are visited from right to left, and the
                // samples come from the end of the table.
                pending.push_back(parsed->rightChild);
                continue;
            }
            if (parsed->type != kLeafTable)
                continue;
            for (std::uint16_t at : parsed->cells) {
                if (!readRecordHeader(bytes, at, m_usable, serials))
                    continue;
                ++tree.cells;
                ++columnCounts[static_cast<int>(serials.size())];
                if (samples.size() < kSampledCellsPerTree)
                    samples.push_back(serials);
            }
        }
        long mostRows = 0;
        for (const auto& [columns, count] : columnCounts) {
            // Rows of one table can differ in length, since ADD COLUMN leaves older rows as they
            // were; the commonest length wins. With 40 rows of 3 columns and 900 of 4 the answer
            // is 4. The map runs upwards and the test is strict, so a tie goes to the smaller
            // count.
            if (count > mostRows) {
                mostRows = count;
                tree.columns = columns;
            }
        }
        tree.kinds.resize(static_cast<std::size_t>(tree.columns));
        for (const auto& sample : samples) {
            // Skipping samples of another length keeps i within tree.kinds. The kinds can
            // therefore add up to fewer rows than tree.cells.
            if (static_cast<int>(sample.size()) != tree.columns)
                continue;
            for (std::size_t i = 0; i < sample.size(); ++i) {
                ColumnKinds& kinds = tree.kinds[i];
                switch (sample[i]) {
                case 'i': ++kinds.integers; break;
                case 'r': ++kinds.reals; break;
                case 't': ++kinds.texts; break;
                case 'b': ++kinds.blobs; break;
                default: ++kinds.nulls; break;
                }
            }
        }
        return tree;
    }

    const PageFile& m_file;
    int m_pageSize;
    int m_usable;
    std::uint32_t m_pageCount;
    std::set<std::uint32_t> m_free;
};

bool validPageSize(std::uint32_t size)
{
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 5000 & 4999
    // is not. The lower limit already excludes 0, which would pass that test.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// How many of the first pages read as b-tree pages at this size: the size the file was written
// with makes far more of them whole than any other.
int pagesThatFit(const PageFile& file, int pageSize)
{
    // No reserved bytes are assumed, because this runs only when the header that would give them
    // is not sound.
    Scanner scanner(file, pageSize, 0);
    std::vector<std::uint8_t> bytes;
    int fit = 0;
    for (std::uint32_t number = 2; number <= std::min<std::uint32_t>(scanner.pageCount(), kProbePages); ++number)
        fit += scanner.page(number, bytes) ? 1 : 0;
    return fit;
}

} // namespace

std::optional<PageScan> ScanTableTrees(const std::string& path)
{
    const PageFile file(path);
    std::vector<std::uint8_t> header(kHeaderSize);
    // Asking for page 1 at a size of 100 reads just the database header. The minimum of 1024 bytes
    // is two pages of the smallest size, as the search for trees begins at page 2.
    if (!file.valid() || file.size() < 1024 || !file.read(1, kHeaderSize, header))
        return std::nullopt;

    PageScan scan;
    // The header's two bytes cannot hold 65536 either; here the format writes 1 for it.
    const std::uint32_t declared = be16(header.data() + 16) == 1 ? 65536 : be16(header.data() + 16);
    // The 16 bytes compared include the literal's closing NUL, which is part of the format's
    // signature. validPageSize() must come before the remainder, since a declared size of 0 would
    // divide by zero.
    scan.headerSound = std::memcmp(header.data(), "SQLite format 3", 16) == 0 && validPageSize(declared) &&
                       header[20] < 64 && file.size() % declared == 0;
    if (scan.headerSound) {
        scan.pageSize = static_cast<int>(declared);
        scan.reservedBytes = header[20];
    } else {
        int best = 0;
        for (int size = 512; size <= 65536; size *= 2) {
            const int fit = pagesThatFit(file, size);
            // The strict comparison gives a tie to the smaller size.
            if (fit > best) {
                best = fit;
                scan.pageSize = size;
            }
        }
        if (best == 0)
            return std::nullopt;
    }
    Scanner scanner(file, scan.pageSize, scan.reservedBytes);
    scan.pageCount = scanner.pageCount();
    // The freelist is followed only from a sound header. Without one, rows left on freed pages are
    // scanned and counted along with the live ones.
    if (scan.headerSound) {
        std::vector<std::uint8_t> first;
        if (file.read(1, scan.pageSize, first))
            scanner.readFreelist(first);
    }
    scan.trees = scanner.trees();
    // An empty tree list is still a result; nothing is returned only when the file cannot be read,
    // is too short, or fits no page size.
    return scan;
}

} // namespace hx::db
