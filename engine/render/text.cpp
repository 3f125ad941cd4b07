/*
 * Turns UTF-8 text into textured quads over one coverage bitmap that fills with glyphs on demand.
 * layout drives the work: it finds the font, decodes the text, fetches or rasterises the glyphs,
 * places them on a pen line, breaks lines, then writes the quads. Fonts load on first use and
 * glyphs are cached by face, pixel size and codepoint. When the bitmap runs out of room it is
 * wiped and the generation rises, so quads kept from before must be laid out again. The span of
 * changed rows is tracked so an upload can be partial.
 */
#include "engine/render/text.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace recess {

std::string default_font_path() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
std::string default_bold_font_path() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

void decode_utf8(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        int len = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
        // Covers a stray continuation byte, an impossible lead byte and a sequence cut off by the
        // end of the text. Stepping one byte lets decoding pick up again at the next valid lead.
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte. E2 82 AC has len 3, so the mask
        // is 0x0F and cp starts at 2; the two continuation bytes then make it 0x82 and 0x20AC.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused and each of its
        // bytes yields its own U+FFFD.
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
}

// stb_truetype keeps a pointer into `data` inside `info`, so the bytes must stay alive and unmoved
// while the font is in use. Holding the struct by unique_ptr lets ownership move without moving
// it.
struct TextAtlas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, gap = 0;
    int face = 0;
    bool tried = false;
    bool ok = false;
};

TextAtlas::TextAtlas(int size) : size_(std::clamp(size, 64, 4096)) {
    pixels_.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0);
    mark_uploaded();
    dirty_begin_ = 0;
    dirty_end_ = size_;  // the first upload sends the whole (empty) texture
}

// Defined here, where Font is a complete type, because unique_ptr needs that to delete it.
TextAtlas::~TextAtlas() = default;

// Replaces whatever the face held, even on failure: a Font with ok still false then fills the
// slot, which keeps font() from reading the file again at each call. A successful load wipes the
// atlas, so the first use of a second face also makes earlier layouts stale.
bool TextAtlas::load_font(FontFace face, const std::string& path, std::string* error) {
    auto f = std::make_unique<Font>();
    f->tried = true;
    f->face = static_cast<int>(face);
    std::ifstream in(path, std::ios::binary);
    if (in) f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (f->data.empty()) {
        if (error) *error = "cannot read font file '" + path + "'";
        fonts_[f->face] = std::move(f);
        return false;
    }
    int offset = stbtt_GetFontOffsetForIndex(f->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, f->data.data(), offset)) {
        if (error) *error = "'" + path + "' is not a font stb_truetype can read";
        f->data.clear();
        fonts_[f->face] = std::move(f);
        return false;
    }
    stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->gap);
    f->ok = true;
    int slot = f->face;
    fonts_[slot] = std::move(f);
    // Glyphs of the old font under this face are stale.
    reset();
    return true;
}

TextAtlas::Font* TextAtlas::font(FontFace face) {
    int i = static_cast<int>(face);
    if (!fonts_[i]) {
        load_font(face, face == FontFace::Bold ? default_bold_font_path() : default_font_path());
        // Without a bold file, titles fall back to the regular face.
        if (!fonts_[i]->ok && face == FontFace::Bold) return font(FontFace::Regular);
    }
    return fonts_[i]->ok ? fonts_[i].get() : nullptr;
}

// Index 0 is the font's missing-glyph entry. With no usable font the answer is false.
bool TextAtlas::has_glyph(char32_t codepoint, FontFace face) {
    Font* f = font(face);
    return f && stbtt_FindGlyphIndex(&f->info, static_cast<int>(codepoint)) != 0;
}

// Invalidates every Glyph pointer handed out so far as well as the texels, hence the new
// generation. All rows become dirty so the cleared ones are uploaded too.
void TextAtlas::reset() {
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelf_x_ = shelf_y_ = shelf_h_ = 0;
    dirty_begin_ = 0;
    dirty_end_ = size_;
    ++generation_;
}

// Packs cells left to right on shelves, each as tall as its tallest cell. In a 1024 atlas with
// shelf_x_ at 1010, a cell 20 wide opens a new shelf below. Space is never given back singly; only
// reset() frees it.
bool TextAtlas::place(int w, int h, int& x, int& y) {
    if (w > size_ || h > size_) return false;
    if (shelf_x_ + w > size_) {  // next shelf
        shelf_y_ += shelf_h_;
        shelf_x_ = 0;
        shelf_h_ = 0;
    }
    if (shelf_y_ + h > size_) return false;
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += w;
    shelf_h_ = std::max(shelf_h_, h);
    return true;
}

// Whole sizes limit how many copies of a glyph are cached: 17.4 and 16.6 both use 17.
static int quantise(float pixel_size) {
    return std::clamp(static_cast<int>(std::lround(pixel_size)), 4, 256);
}

const TextAtlas::Glyph* TextAtlas::glyph(Font& f, int px, char32_t cp) {
    // The fields cannot overlap: the codepoint takes the low 32 bits, and a size of at most 256
    // ends at bit 40, well below the face at bit 56. Bold 'A' at 256 pixels gives
    // 0x0100010000000041.
    uint64_t key = (static_cast<uint64_t>(f.face) << 56) | (static_cast<uint64_t>(px) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;

    float scale = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(px));
    Glyph g;
    g.glyph_index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, g.glyph_index, &advance, &lsb);
    g.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f.info, g.glyph_index, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(&f.info, g.glyph_index)) {
        int ax = 0, ay = 0;
        int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
        if (!place(pw, ph, ax, ay)) {
            // Full: start over (the caller sees the new generation and lays out again), unless
            // this is already the second try, where earlier glyphs of the text must stay put.
            if (!may_reset_) return nullptr;
            reset();
            if (!place(pw, ph, ax, ay)) return nullptr;
        }
        // Writes straight into the atlas, with size_ as the row stride, inside the padded cell.
        // The padding itself stays zero.
        stbtt_MakeGlyphBitmap(&f.info,
                              &pixels_[static_cast<size_t>(ay + kPadding) * size_ + ax + kPadding],
                              w, h, size_, scale, scale, g.glyph_index);
        g.x = ax + kPadding;
        g.y = ay + kPadding;
        g.w = w;
        g.h = h;
        g.xoff = static_cast<float>(x0);
        g.yoff = static_cast<float>(y0);
        dirty_begin_ = std::min(dirty_begin_, ay);
        dirty_end_ = std::max(dirty_end_, ay + ph);
    }
    // Blank glyphs such as the space are cached too, with w at 0, since their advance is still
    // needed. The returned pointer survives later insertions, as unordered_map does not move its
    // elements, but not a reset().
    return &glyphs_.emplace(key, g).first->second;
}

// Uses the same rounded size as layout, so the result matches its line spacing. Without a font it
// falls back to the requested size.
float TextAtlas::line_height(float pixel_size, FontFace face) {
    Font* f = font(face);
    if (!f) return pixel_size;
    float scale = stbtt_ScaleForPixelHeight(&f->info, static_cast<float>(quantise(pixel_size)));
    return static_cast<float>(f->ascent - f->descent + f->gap) * scale;
}

float TextAtlas::layout_to_fit(std::string_view text, float pixel_size, FontFace face, float box_w,
                               float box_h, int align, TextLayout& out) {
    float size = pixel_size;
    layout(text, size, face, box_w, box_h, align, out);
    // Half a pixel of slack: a line exactly as tall as its box fits.
    auto fits = [&] {
        return (box_w <= 0 || out.width <= box_w + 0.5f) &&
               (box_h <= 0 || out.height <= box_h + 0.5f);
    };
    // Starting at 20 the sizes tried are 18, 16.2, 14.58 and 13.122; the next, 11.8, is below 0.6
    // × 20, so shrinking stops there. The last layout then stands even if it still overflows. A
    // box side of 0 or less puts no limit on that direction.
    while (!fits() && size * 0.9f >= pixel_size * kLeastFit && size * 0.9f >= 6) {
        size *= 0.9f;
        layout(text, size, face, box_w, box_h, align, out);
    }
    return size;
}

void TextAtlas::layout(std::string_view text, float pixel_size, FontFace face, float box_w,
                       float box_h, int align, TextLayout& out) {
    out.quads.clear();
    out.width = out.height = 0;
    out.lines = 0;
    Font* f = font(face);
    if (!f || text.empty()) return;
    int px = quantise(pixel_size);
    float scale = stbtt_ScaleForPixelHeight(&f->info, static_cast<float>(px));
    float ascent = static_cast<float>(f->ascent) * scale;
    float line_h = static_cast<float>(f->ascent - f->descent + f->gap) * scale;

    decode_utf8(text, codepoints_);
    size_t n = codepoints_.size();
    // Glyphs first: a full atlas starts over once, after which every glyph here is present.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A reset midway leaves earlier entries of line_glyphs_ dangling, and the changed
        // generation reveals it, so the list is rebuilt from scratch. The second pass may not
        // reset; a glyph that finds no room then is null, which takes no width and draws nothing.
        uint64_t gen = generation_;
        may_reset_ = attempt == 0;
        line_glyphs_.clear();
        for (char32_t cp : codepoints_)
            line_glyphs_.push_back(cp == '\n' ? nullptr : glyph(*f, px, cp));
        if (gen == generation_) break;
    }
    may_reset_ = true;

    // Pen position of every character on its line, and where lines break.
    pen_.assign(n + 1, 0);
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    size_t line_begin = 0, last_space = SIZE_MAX;
    float x = 0;
    auto width_of = [&](size_t begin, size_t end) {
        // Trailing spaces do not count towards alignment.
        while (end > begin && codepoints_[end - 1] == ' ') --end;
        if (end == begin) return 0.0f;
        const Glyph* g = line_glyphs_[end - 1];
        return pen_[end - 1] - pen_[begin] + (g ? g->advance : 0);
    };
    for (size_t i = 0; i < n; ++i) {
        char32_t cp = codepoints_[i];
        if (cp == '\n') {
            lines.push_back({line_begin, i, width_of(line_begin, i)});
            line_begin = i + 1;
            last_space = SIZE_MAX;
            x = 0;
            continue;
        }
        const Glyph* g = line_glyphs_[i];
        // Kerning applies between neighbours on one line, so the first character of a line after
        // '\n' starts at exactly 0.
        if (i > line_begin && line_glyphs_[i - 1] && g)
            x += static_cast<float>(stbtt_GetGlyphKernAdvance(
                     &f->info, line_glyphs_[i - 1]->glyph_index, g->glyph_index)) *
                 scale;
        pen_[i] = x;
        float advance = g ? g->advance : 0;
        // With box_w 50 and every advance 10, "aaa bbb" overflows at the second b (50 + 10). Line
        // one ends at the space with width 30, the pens of the two b's shift from 40 and 50 to 0
        // and 10, and x goes on from 10. A word with no space before it on its line is not broken
        // and runs past the box.
        if (box_w > 0 && cp != ' ' && x + advance > box_w && last_space != SIZE_MAX) {
            // Wrap at the last space: the word after it starts the next line.
            lines.push_back({line_begin, last_space, width_of(line_begin, last_space)});
            line_begin = last_space + 1;
            last_space = SIZE_MAX;
            float shift = pen_[line_begin];
            for (size_t k = line_begin; k <= i; ++k) pen_[k] -= shift;
            x = pen_[i];
        }
        if (cp == ' ') last_space = i;
        x += advance;
    }
    // The last line has no break to close it. Text ending in '\n' therefore gains an empty line,
    // which counts towards the height.
    lines.push_back({line_begin, n, width_of(line_begin, n)});

    out.lines = static_cast<int>(lines.size());
    out.height = line_h * static_cast<float>(lines.size());
    // Negative when the block is taller than the box, so it spills equally above and below.
    float top = std::round((box_h - out.height) * 0.5f);
    float inv = 1.0f / static_cast<float>(size_);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        out.width = std::max(out.width, line.width);
        float left = align == 1 ? (box_w - line.width) * 0.5f : align == 2 ? box_w - line.width : 0;
        float baseline = std::round(top + ascent + line_h * static_cast<float>(li));
        left = std::round(left);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph* g = line_glyphs_[i];
            if (!g || g->w == 0) continue;
            // Pen and baseline are rounded to whole pixels, so the texels line up with the
            // screen's pixels. yoff counts downwards and is negative for a glyph that rises above
            // the baseline.
            float gx = left + std::round(pen_[i]) + g->xoff;
            float gy = baseline + g->yoff;
            // Quads keep a texel of margin on each side so outlines have room to show.
            const float m = static_cast<float>(kPadding);
            // The margin equals the padding reserved in the atlas, so a quad samples exactly its
            // own cell and never a neighbour's. A glyph at atlas x 3 gets u0 = 0.
            out.quads.push_back(
                {gx - m, gy - m, gx + static_cast<float>(g->w) + m,
                 gy + static_cast<float>(g->h) + m, (static_cast<float>(g->x) - m) * inv,
                 (static_cast<float>(g->y) - m) * inv, (static_cast<float>(g->x + g->w) + m) * inv,
                 (static_cast<float>(g->y + g->h) + m) * inv});
        }
    }
}

// A zero box turns wrapping off, so just '\n' breaks lines. This is a full layout: it adds missing
// glyphs to the atlas and can make it start over.
float TextAtlas::measure(std::string_view text, float pixel_size, FontFace face) {
    TextLayout l;
    layout(text, pixel_size, face, 0, 0, 0, l);
    return l.width;
}

}  // namespace recess
