/*
 * Walks an Ogg buffer page by page, each step as long as ogg_page_size() works out from the page's
 * own segment table. The checker tests checksum, flags and stream serial as it goes. The packet
 * and granule readers make the same walk without those tests and stop quietly at the first page
 * that is not whole, so the checker has to run first. Nothing is kept between calls but the
 * checksum table, built on first use.
 */
#include "engine/audio/ogg_pages.h"

#include <array>
#include <cstring>

namespace recess {

namespace {

constexpr size_t kPageHeader = 27;  // up to and with the segment count
constexpr uint8_t kFirstPage = 0x02, kLastPage = 0x04;

// Entry i is byte i pushed through eight shift steps, top bit first. Entry 1 reaches the top bit
// after seven shifts, so the eighth leaves exactly 0x04c11db7.
const std::array<uint32_t, 256>& crc_table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

uint32_t ogg_page_crc(const uint8_t* page, size_t size) {
    const auto& table = crc_table();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        // Bytes 22 to 25 hold the stored checksum itself, so they count as zero here, as they did
        // when it was computed.
        const uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

size_t ogg_page_size(const uint8_t* bytes, size_t size) {
    if (size < kPageHeader || std::memcmp(bytes, "OggS", 4) != 0 || bytes[4] != 0) return 0;
    const size_t segments = bytes[26];
    if (size < kPageHeader + segments) return 0;
    size_t body = 0;
    // Each table byte adds 0 to 255, so a body is at most 255 * 255 = 65025 bytes. Two segments of
    // 255 and 10 make a page of 27 + 2 + 265 = 294 bytes.
    for (size_t i = 0; i < segments; ++i) body += bytes[kPageHeader + i];
    const size_t whole = kPageHeader + segments + body;
    return whole <= size ? whole : 0;
}

std::string check_ogg_pages(const uint8_t* bytes, size_t size) {
    size_t at = 0;
    int page = 0;
    uint32_t serial = 0;
    bool ended = false;
    while (at < size) {
        ++page;
        const std::string which = "page " + std::to_string(page);
        // Tested before the page is sized, so stray bytes after the last page are refused too,
        // page or not.
        if (ended) return "goes on after its last page (" + which + ")";
        const size_t whole = ogg_page_size(bytes + at, size - at);
        if (whole == 0)
            return size - at < kPageHeader || std::memcmp(bytes + at, "OggS", 4) == 0
                       ? "is cut short (" + which + " is not whole)"
                       : which + " is not an Ogg page";
        const uint8_t* p = bytes + at;
        if (ogg_page_crc(p, whole) != le32(p + 22))
            return which + " is damaged (its checksum is wrong)";
        const bool first = page == 1;
        if (first != bool(p[5] & kFirstPage))
            return first ? "does not start a stream on its first page"
                         : "starts a second stream on " + which;
        if (first) serial = le32(p + 14);
        if (le32(p + 14) != serial) return "holds more than one stream (" + which + ")";
        ended = p[5] & kLastPage;
        at += whole;
    }
    if (page == 0) return "holds no pages";
    if (!ended) return "is cut short (its last page is missing)";
    return "";
}

std::vector<uint8_t> ogg_packet(const uint8_t* bytes, size_t size, int index, size_t limit) {
    std::vector<uint8_t> packet;
    int at_packet = 0;
    for (size_t at = 0; at < size;) {
        const size_t whole = ogg_page_size(bytes + at, size - at);
        if (whole == 0) break;
        const uint8_t* p = bytes + at;
        const size_t segments = p[26];
        const uint8_t* body = p + kPageHeader + segments;
        // A page that goes on from the last one's open packet: its segments join that packet.
        for (size_t i = 0; i < segments; ++i) {
            const size_t lace = p[kPageHeader + i];
            if (at_packet == index) {
                // Tested before the bytes are appended, so the packet never grows past the limit,
                // whatever the segment table claims.
                if (packet.size() + lace > limit) return {};
                packet.insert(packet.end(), body, body + lace);
            }
            body += lace;
            // A segment of 255 means the packet goes on, perhaps on the next page, which is why
            // the packet and its count live outside the page loop. 600 bytes are laced 255, 255,
            // 90; 510 bytes need a closing 0.
            if (lace < 255) {  // the packet ends here
                if (at_packet == index) return packet;
                ++at_packet;
            }
        }
        at += whole;
    }
    // A packet still open when the pages run out is dropped, not returned in part.
    return {};
}

int64_t ogg_last_granule(const uint8_t* bytes, size_t size) {
    const uint8_t* last = nullptr;
    for (size_t at = 0; at < size;) {
        const size_t whole = ogg_page_size(bytes + at, size - at);
        if (whole == 0) break;
        last = bytes + at;
        at += whole;
    }
    if (!last) return -1;
    const uint64_t granule = uint64_t(le32(last + 6)) | uint64_t(le32(last + 10)) << 32;
    // All bits set is Ogg's mark for a page on which no packet ends; it falls in this range, as
    // does any value too large for the signed result.
    return granule > uint64_t(INT64_MAX) ? -1 : int64_t(granule);
}

}  // namespace recess
