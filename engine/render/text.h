#pragma once
// Text: UTF-8 decoded, glyphs rasterised with stb_truetype at each pixel size on first use
// and kept in one coverage atlas, laid out in lines with word wrap and alignment.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace recess {

std::string default_font_path();       // DejaVu Sans from the system's fonts
std::string default_bold_font_path();  // DejaVu Sans Bold, for titles

// Invalid or truncated sequences become U+FFFD, one per bad byte; nothing is read past the end.
void decode_utf8(std::string_view text, std::vector<char32_t>& out);

enum class FontFace { Regular, Bold };

struct GlyphQuad {
    float x0, y0, x1, y1;  // pixels, relative to the layout box's top left
    float u0, v0, u1, v1;  // atlas coordinates, 0..1
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    float width = 0;   // widest line
    float height = 0;  // all lines
    int lines = 0;
};

class TextAtlas {
  public:
    static constexpr int kPadding = 3;  // empty texels around each glyph, room for outlines

    explicit TextAtlas(int size = 1024);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // Fonts load from the default paths on first use unless set here. False (with the
    // reason) when the file cannot be read or is not a font.
    bool load_font(FontFace face, const std::string& path, std::string* error = nullptr);

    // Lays out `text` in a box of box_w × box_h pixels: breaks at '\n', wraps words at box_w
    // (0 = never), aligns each line (0 left, 1 centre, 2 right) and centres the block
    // vertically. Reuses `out`'s memory.
    void layout(std::string_view text, float pixel_size, FontFace face, float box_w, float box_h,
                int align, TextLayout& out);
    // The same, shrunk step by step (to no less than kLeastFit of `pixel_size`) until the lines
    // fit the box, so a longer translation fits where the first language did. Returns the
    // pixel size used.
    static constexpr float kLeastFit = 0.6f;
    float layout_to_fit(std::string_view text, float pixel_size, FontFace face, float box_w,
                        float box_h, int align, TextLayout& out);
    // Width of the widest line, in pixels.
    float measure(std::string_view text, float pixel_size, FontFace face = FontFace::Regular);
    float line_height(float pixel_size, FontFace face = FontFace::Regular);
    // Whether the face's font draws `codepoint` itself (not its missing-glyph box).
    bool has_glyph(char32_t codepoint, FontFace face = FontFace::Regular);

    int size() const { return size_; }
    const uint8_t* pixels() const { return pixels_.data(); }
    // Rows changed since the last mark_uploaded(); empty when dirty_end <= dirty_begin.
    int dirty_begin() const { return dirty_begin_; }
    int dirty_end() const { return dirty_end_; }
    void mark_uploaded() {
        dirty_begin_ = size_;
        dirty_end_ = 0;
    }
    // Bumped when the atlas fills up and starts over; earlier layouts are then stale.
    uint64_t generation() const { return generation_; }

  private:
    struct Font;
    struct Glyph {
        int glyph_index = 0;
        float advance = 0;
        float xoff = 0, yoff = 0;        // bitmap corner from the pen on the baseline
        int x = 0, y = 0, w = 0, h = 0;  // in the atlas; w = 0 for blank glyphs
    };

    Font* font(FontFace face);
    const Glyph* glyph(Font& font, int pixel_size, char32_t codepoint);
    bool place(int w, int h, int& x, int& y);
    void reset();

    int size_;
    std::vector<uint8_t> pixels_;
    std::unique_ptr<Font> fonts_[2];
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
    int dirty_begin_ = 0, dirty_end_ = 0;
    uint64_t generation_ = 0;
    bool may_reset_ = true;
    // Scratch for layout, kept to avoid allocating per call.
    std::vector<char32_t> codepoints_;
    std::vector<const Glyph*> line_glyphs_;
    std::vector<float> pen_;
};

}  // namespace recess
