#pragma once
// The Ogg container around a sound's Vorbis stream: its pages walked and their checksums
// checked before the decoder sees them, so a damaged file is refused instead of played as noise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace recess {

// The page checksum of `size` bytes (Ogg's CRC-32 with the checksum field taken as zero).
uint32_t ogg_page_crc(const uint8_t* page, size_t size);

// The size of the whole page at `bytes` (header, segment table and body), or 0 when fewer than
// `size` bytes hold it or it does not start like a page.
size_t ogg_page_size(const uint8_t* bytes, size_t size);

// "" when the bytes are one logical stream of whole, undamaged pages from its first page to its
// last; otherwise why not ("page 3 is damaged (its checksum is wrong)").
std::string check_ogg_pages(const uint8_t* bytes, size_t size);

// The stream's packet `index` (0 for the first), joined from its segments across pages, at most
// `limit` bytes; empty when the stream ends before it or it is longer. For pages that passed
// check_ogg_pages.
std::vector<uint8_t> ogg_packet(const uint8_t* bytes, size_t size, int index, size_t limit);

// The granule position of the stream's last page (for Vorbis, the frames decoded up to its
// end), or -1 when the last page gives none. For pages that passed check_ogg_pages.
int64_t ogg_last_granule(const uint8_t* bytes, size_t size);

}  // namespace recess
