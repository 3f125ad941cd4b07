/*
 * Turns a RenderFrame into OpenGL draws in two stages: the build functions cull, sort and pack the
 * frame's items into plain vectors, and the draw functions stream those vectors into GL buffers
 * and issue the calls. The 3D scene goes first (sky, opaque shapes, blob shadows, see-through
 * shapes, particles), then the UI and the fade are laid over it. At a scene scale below 1 the
 * scene is drawn into a smaller texture, which becomes the first quad of the UI pass. Impl holds
 * the GL objects and the scratch vectors, so a build must finish before its draw, and the owning
 * context must be current for GL calls.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/figure_parts.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_context.h"
#include "engine/render/meshes.h"
#include "engine/render/screenshot.h"
#include "engine/render/shaders.h"
#include "engine/render/text.h"

namespace recess {
namespace {

// add_shape rejects a kind outside 0 to 4 against this count, so a new Primitive needs it raised
// along with new cases in mesh_index and bound_radius.
constexpr int kShapeKinds = 5;
// Round shapes come in three levels of detail, picked by how large they are on screen so the
// outline never strays a pixel from the true curve without spending triangles on small things
// (fists, eyes, far props) — a software rasteriser feels every triangle.
constexpr int kDetailLevels = 3;
// Level 0 is the finest. Meshes are built from this table once, in Impl::build, and mesh_index
// picks the level for each shape in each frame.
constexpr int kSegments[kDetailLevels] = {24, 16, 10};
constexpr float kFinerAbovePixels[kDetailLevels - 1] = {40, 16};  // projected radius
constexpr int kMeshCount = 2 + 3 * kDetailLevels;  // box, plane, then capsules, spheres, cylinders

// Returns a slot in Impl::meshes; the order must match the one in which Impl::build fills that
// array. With three levels the capsules take slots 2 to 4, spheres 5 to 7 and cylinders 8 to 10. A
// sphere of 20 pixels radius is above 16 but not above 40, so it gets level 1 and slot 6. Box and
// plane ignore the level.
int mesh_index(Primitive kind, float radius_px) {
    int level = radius_px > kFinerAbovePixels[0] ? 0 : radius_px > kFinerAbovePixels[1] ? 1 : 2;
    switch (kind) {
        case Primitive::Box:
            return 0;
        case Primitive::Plane:
            return 1;
        case Primitive::Capsule:
            return 2 + level;
        case Primitive::Sphere:
            return 2 + kDetailLevels + level;
        case Primitive::Cylinder:
            return 2 + 2 * kDetailLevels + level;
    }
    return 0;
}

// Per shape or figure part, read by the lit program as five vec4 attributes.
struct Instance {
    // The struct is copied to the GPU as it stands and draw_instances computes attribute offsets
    // as multiples of four floats, so every member has to stay a float[4] and keep its order.
    float position[4];  // xyz, w: capsule stretch
    float rotation[4];
    float scale[4];  // xyz, w: emission
    float color[4];
    float material[4];  // gloss, rim
};

// Three vec4s, matching the three instance attributes that draw_scene points at locations 3 to 5.
// Only the first float of params is filled; the rest pad it to a full vec4.
struct ShadowInstance {
    float position[4];  // xyz, w: radius
    float rotation[4];
    float params[4];  // alpha
};

// Two vec4s at locations 3 and 4. There is no rotation because the particle program is given the
// camera's right and up axes instead.
struct ParticleInstance {
    float position[4];  // xyz, w: size
    float color[4];
};

// One corner of a UI quad, with x and y in screen pixels. The attribute pointers set in
// Impl::build use offsetof on x, u, r and mode, so members within each of those groups must stay
// adjacent and in this order.
struct ScreenVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
    float mode, p1, p2, p3;
};

// The number itself travels to the screen shader as a float in ScreenVertex::mode, so renumbering
// an entry changes what the shader receives.
enum ScreenMode { kSolid = 0, kPicture = 1, kGlyph = 2, kCircle = 3, kRing = 4 };

// Plain GL names with no destructor: copying a Mesh shares the GL objects, and Impl's destructor
// decides who frees them.
struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
};

// A linked program with its uniform locations cached by name. The cache stays valid because a
// program is linked once and never relinked.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
};

// A picture on the GPU with the facts about its source at upload time. The source pointer is kept
// only to be compared with the provider's next answer; pixels are not read through it later.
struct Texture {
    GLuint id = 0;
    const uint8_t* source = nullptr;
    size_t bytes = 0;
    uint64_t revision = 0;
    int width = 0, height = 0;
    uint64_t last_used = 0;
};

// A run of consecutive screen vertices drawn with one texture. A picture of 0 means the quads need
// none, and the white texture is bound in its place.
struct ScreenBatch {
    GLuint picture = 0;
    size_t first = 0, count = 0;  // vertices
};

// Clamps before rounding, so out-of-range colours saturate instead of wrapping: 0.5 becomes 128
// and 1.7 becomes 255.
uint8_t to_byte(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}

// Near-zero scales would make the shader's normal divide blow up; signs do not matter for
// these mirror-symmetric primitives.
float safe_scale(float s) {
    return std::max(std::fabs(s), 1e-4f);
}

// View-space basis and projection of a camera.
struct View {
    Vec3 eye, right, up, forward;
    float tan_x = 1, tan_y = 1, near_clip = 0.3f, far_clip = 1000;
    float view_proj[16] = {};

    float half_height_px = 360;

    // Every divisor below is kept away from zero by a clamp: the height to at least 1, the field
    // of view to 1 to 179 degrees, the near distance to at least 0.001, and the far distance to at
    // least 1% beyond the near one.
    View(const CameraView& c, int width, int height) {
        float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
        half_height_px = static_cast<float>(height) * 0.5f;
        Quat q = c.rotation.normalized();
        eye = c.position;
        right = q * Vec3::right();
        up = q * Vec3::up();
        forward = q * Vec3::forward();
        float fov = std::clamp(c.fov_degrees, 1.0f, 179.0f) * kDegToRad;
        near_clip = std::max(c.near_clip, 1e-3f);
        far_clip = std::max(c.far_clip, near_clip * 1.01f);
        // The field of view is vertical; the horizontal one follows from the aspect. At 90 degrees
        // and 1280x720, tan_y is 1 and tan_x is about 1.78.
        tan_y = std::tan(fov * 0.5f);
        tan_x = tan_y * aspect;
        float fx = 1.0f / tan_x, fy = 1.0f / tan_y;
        float a = (far_clip + near_clip) / (far_clip - near_clip);
        float b = -2.0f * far_clip * near_clip / (far_clip - near_clip);
        // GL matrices are column-major, so one row is written with a stride of four. The last
        // column holds minus the eye's distance along the axis, which folds the camera's
        // translation into the projection.
        auto set_row = [&](int row, Vec3 axis, float k, float add_w) {
            view_proj[0 * 4 + row] = axis.x * k;
            view_proj[1 * 4 + row] = axis.y * k;
            view_proj[2 * 4 + row] = axis.z * k;
            view_proj[3 * 4 + row] = -dot(axis, eye) * k + add_w;
        };
        set_row(0, right, fx, 0);
        set_row(1, up, fy, 0);
        // With the a and b above, a point at the near distance ends up at depth -1 and one at the
        // far distance at +1 once divided by w. The next row makes w the plain distance along
        // forward, which is what that division needs.
        set_row(2, forward, a, b);
        set_row(3, forward, 1, 0);
    }

    float depth(Vec3 p) const { return dot(p - eye, forward); }

    // Roughly how many pixels a sphere's radius covers on screen.
    float pixels(Vec3 centre, float radius) const {
        // A centre nearer than the near plane, or behind the eye, counts as being at the near
        // plane. That avoids a zero or negative divisor and gives such shapes the finest detail
        // they could need. For example, radius 0.5 at depth 10 with tan_y 1 and a 720 pixel high
        // view gives 18 pixels.
        float d = std::max(depth(centre), near_clip);
        return radius / (d * tan_y) * half_height_px;
    }

    // False when a sphere lies wholly outside the view.
    bool sees(Vec3 centre, float radius) const {
        Vec3 d = centre - eye;
        float vx = dot(d, right), vy = dot(d, up), vz = dot(d, forward);
        if (vz + radius < near_clip || vz - radius > far_clip) return false;
        // These factors turn the sideways overshoot into the true distance from the slanted side
        // plane. With tan_x 1 the factor is about 0.707: a centre at vx 12 and vz 10 is 1.41
        // outside, so radius 1 is culled and radius 2 is kept. Using the absolute value of vx
        // covers left and right with one test.
        float kx = 1.0f / std::sqrt(1 + tan_x * tan_x), ky = 1.0f / std::sqrt(1 + tan_y * tan_y);
        if ((std::fabs(vx) - tan_x * vz) * kx > radius) return false;
        if ((std::fabs(vy) - tan_y * vz) * ky > radius) return false;
        return true;
    }
};

// Radius of a sphere around the shape for culling. It applies the kind's factor to the largest
// axis alone, so long thin shapes get a generous bound: a box scaled (4, 1, 1) gets 3.48. The
// rotation can be ignored because a sphere looks the same from all sides.
float bound_radius(Primitive kind, Vec3 s) {
    float m = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    switch (kind) {
        case Primitive::Box:
            return 0.87f * m;
        case Primitive::Sphere:
            return 0.5f * m;
        case Primitive::Capsule:
        case Primitive::Cylinder:
            return 1.12f * m;
        case Primitive::Plane:
            return 7.08f * m;
    }
    return m;
}

}  // namespace

struct Renderer::Impl {
    GraphicsContext* context = nullptr;
    const GlApi* gl = nullptr;
    Program lit, sky, shadow, particle, screen;
    Mesh meshes[kMeshCount];
    // Both quads use the same vertex and index buffers; only the vertex arrays differ, since their
    // instance layouts differ.
    Mesh quad_shadow, quad_particle;
    GLuint empty_vao = 0;
    GLuint instance_buffer = 0, shadow_buffer = 0, particle_buffer = 0;
    GLuint screen_vao = 0, screen_buffer = 0;
    GLuint atlas_texture = 0, white_texture = 0;
    // Sizes in bytes of the storage behind the four stream buffers, maintained by stream(). They
    // only grow.
    size_t instance_capacity = 0, shadow_capacity = 0, particle_capacity = 0, screen_capacity = 0;
    GLint max_texture_size = 2048;
    // The smaller picture the scene is drawn into below a scene scale of 1, then drawn over the
    // whole screen before the UI.
    GLuint scene_fbo = 0, scene_color = 0, scene_depth = 0;
    int scene_w = 0, scene_h = 0;
    bool scene_target_broken = false;  // the GPU refused it once: the scene stays full size

    TextAtlas atlas{1024};
    PictureProvider pictures;
    std::function<void(const std::string&)> error_sink;
    // Keys already passed to report(), kept for the renderer's whole life so that a problem
    // recurring in every frame is printed once.
    std::unordered_set<std::string> reported;
    std::unordered_map<std::string, Texture> textures;
    // Advanced by render() alone. It is the clock for dropping unused pictures.
    uint64_t frame_number = 0;
    RenderStats stats;

    // Per-frame scratch, kept between frames.
    std::vector<ShapeItem> figure_shapes;
    std::vector<Instance> opaque[kMeshCount];
    // A see-through shape waiting to be sorted. Its kind is a slot in meshes, detail level
    // included, and not a Primitive value.
    struct Sorted {
        float depth;
        int kind;
        Instance instance;
    };
    std::vector<Sorted> transparent;
    std::vector<Instance> upload;
    std::vector<ShadowInstance> shadows;
    std::vector<std::pair<float, ParticleInstance>> particles_sorted;
    std::vector<ParticleInstance> particles;
    std::vector<ScreenVertex> screen_vertices;
    std::vector<ScreenBatch> batches;
    // Runs parallel to frame.ui by index. Entries of items that are not drawn as text may hold an
    // older layout, which build_screen does not read.
    std::vector<TextLayout> layouts;
    // Where each mesh's instances start in upload, counted in instances rather than bytes;
    // draw_instances does the conversion.
    size_t offsets[kMeshCount] = {};
    size_t transparent_offset = 0;

    ~Impl();
    bool build(std::string* error);
    bool compile(Program& p, const char* vs, const char* fs, std::string* error);
    GLint uniform(Program& p, const char* name);
    // `instance_vec4s` instance attributes from location 3 on (the lit program reads five).
    Mesh upload_mesh(const MeshData& data, GLuint instance_buffer_for_vao,
                     GLuint instance_vec4s = 5);
    void report(const std::string& key, const std::string& line);

    void add_shape(const ShapeItem& s, const View& view, float default_rim, float default_gloss);
    void build_scene(const RenderFrame& frame, const View& view);
    void draw_scene(const RenderFrame& frame, const View& view);
    void build_screen(const RenderFrame& frame, int width, int height, GLuint scene_picture);
    void build_all(const RenderFrame& frame, int width, int height, int scene_width,
                   int scene_height, GLuint scene_picture);
    bool scene_target(int width, int height);
    void draw_instances(int kind, size_t first, size_t count);
    void draw_screen(const RenderFrame& frame, int width, int height);
    GLuint picture_texture(const std::string& name);
    void push_quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                   Color c, float mode, float p1, float p2, GLuint picture);
};

// Also runs when Impl::build failed half way, so some names may still be 0. GL ignores 0 in the
// delete calls for buffers, vertex arrays and textures. The context is used here, so it has to
// outlive the renderer.
Renderer::Impl::~Impl() {
    if (!gl) return;
    context->make_current();  // the GL objects belong to that context
    auto del_mesh = [&](Mesh& m) {
        if (m.vao) gl->DeleteVertexArrays(1, &m.vao);
        if (m.vbo) gl->DeleteBuffers(1, &m.vbo);
        if (m.ibo) gl->DeleteBuffers(1, &m.ibo);
    };
    for (Mesh& m : meshes) del_mesh(m);
    // The quads share one vertex and index buffer.
    if (quad_shadow.vao) gl->DeleteVertexArrays(1, &quad_shadow.vao);
    del_mesh(quad_particle);
    GLuint buffers[] = {instance_buffer, shadow_buffer, particle_buffer, screen_buffer};
    gl->DeleteBuffers(4, buffers);
    GLuint vaos[] = {empty_vao, screen_vao};
    gl->DeleteVertexArrays(2, vaos);
    for (auto& [name, t] : textures) gl->DeleteTextures(1, &t.id);
    GLuint tex[] = {atlas_texture, white_texture, scene_color};
    gl->DeleteTextures(3, tex);
    if (scene_fbo) gl->DeleteFramebuffers(1, &scene_fbo);
    if (scene_depth) gl->DeleteRenderbuffers(1, &scene_depth);
    for (Program* p : {&lit, &sky, &shadow, &particle, &screen})
        if (p->id) gl->DeleteProgram(p->id);
}

void Renderer::Impl::report(const std::string& key, const std::string& line) {
    // The insert both tests and records the key, so a second report with the same key returns
    // here.
    if (!reported.insert(key).second) return;
    if (error_sink)
        error_sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// Builds vertex and fragment stages under one version header and links them, moving on to the next
// header if either step fails. On failure p.id is 0, nothing is left allocated, and error holds
// the log of the last attempt only.
bool Renderer::Impl::compile(Program& p, const char* vs, const char* fs, std::string* error) {
    auto stage = [&](GLenum type, const char* body, const char* header,
                     std::string& log) -> GLuint {
        GLuint s = gl->CreateShader(type);
        // GL joins the two strings in order. The version line must be the first thing in a shader,
        // which is why the header is passed ahead of the body.
        const char* parts[] = {header, body};
        gl->ShaderSource(s, 2, parts, nullptr);
        gl->CompileShader(s);
        GLint ok = 0;
        gl->GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok) return s;
        char buf[2048] = {};
        gl->GetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        gl->DeleteShader(s);
        return 0;
    };
    // ES shaders run on desktop GL 4.3+ as they are; older desktop GL gets the 3.30 header.
    const char* headers[] = {"#version 300 es\n", "#version 330 core\n"};
    std::string log;
    // An ES context tries only the ES header, since it would not accept the desktop one.
    for (int h = 0; h < (gl->es ? 1 : 2); ++h) {
        GLuint v = stage(GL_VERTEX_SHADER, vs, headers[h], log);
        GLuint f = v ? stage(GL_FRAGMENT_SHADER, fs, headers[h], log) : 0;
        if (!v || !f) {
            if (v) gl->DeleteShader(v);
            continue;
        }
        p.id = gl->CreateProgram();
        gl->AttachShader(p.id, v);
        gl->AttachShader(p.id, f);
        gl->LinkProgram(p.id);
        // An attached shader is only marked for deletion here and goes away with the program, so
        // this can be done before the link status is known.
        gl->DeleteShader(v);
        gl->DeleteShader(f);
        GLint ok = 0;
        gl->GetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (ok) return true;
        char buf[2048] = {};
        gl->GetProgramInfoLog(p.id, sizeof buf, nullptr, buf);
        log = buf;
        gl->DeleteProgram(p.id);
        p.id = 0;
    }
    if (error) *error = "shader build failed: " + log;
    return false;
}

// Asks GL once per name and program. A name the linker dropped gives -1, which is cached as well;
// setting a uniform at location -1 is silently ignored by GL, so callers need no check.
GLint Renderer::Impl::uniform(Program& p, const char* name) {
    auto it = p.uniforms.find(name);
    if (it != p.uniforms.end()) return it->second;
    GLint loc = gl->GetUniformLocation(p.id, name);
    p.uniforms.emplace(name, loc);
    return loc;
}

Mesh Renderer::Impl::upload_mesh(const MeshData& data, GLuint inst, GLuint instance_vec4s) {
    Mesh m;
    gl->GenVertexArrays(1, &m.vao);
    gl->GenBuffers(1, &m.vbo);
    gl->GenBuffers(1, &m.ibo);
    // The vertex array must be bound before the index buffer and the attributes, because it
    // records both. It is unbound at the end so that later buffer binds cannot change it.
    gl->BindVertexArray(m.vao);
    gl->BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl->BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    gl->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl->BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    gl->EnableVertexAttribArray(0);
    gl->VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    gl->EnableVertexAttribArray(1);
    gl->VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl->EnableVertexAttribArray(2);
    gl->VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, end)));
    // Instance attributes: pointed at the instance buffer's current range before each draw. Only
    // those the program reads are enabled: WebGL refuses to draw with an enabled attribute that
    // has no buffer behind it.
    gl->BindBuffer(GL_ARRAY_BUFFER, inst);
    for (GLuint loc = 3; loc < 3 + instance_vec4s; ++loc) {
        gl->EnableVertexAttribArray(loc);
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        gl->VertexAttribDivisor(loc, 1);
    }
    gl->BindVertexArray(0);
    m.index_count = static_cast<GLsizei>(data.indices.size());
    return m;
}

// Creates everything that lives as long as the renderer. It stops at the first program that fails;
// the caller then destroys the Impl, which frees what was already made.
bool Renderer::Impl::build(std::string* error) {
    if (!compile(lit, shaders::kLitVertex, shaders::kLitFragment, error) ||
        !compile(sky, shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !compile(shadow, shaders::kShadowVertex, shaders::kShadowFragment, error) ||
        !compile(particle, shaders::kParticleVertex, shaders::kParticleFragment, error) ||
        !compile(screen, shaders::kScreenVertex, shaders::kScreenFragment, error))
        return false;

    // The buffers get their names now, because upload_mesh binds them, but no storage until
    // stream() first needs it.
    gl->GenBuffers(1, &instance_buffer);
    gl->GenBuffers(1, &shadow_buffer);
    gl->GenBuffers(1, &particle_buffer);
    meshes[0] = upload_mesh(make_box(), instance_buffer);
    meshes[1] = upload_mesh(make_plane(), instance_buffer);
    for (int level = 0; level < kDetailLevels; ++level) {
        int seg = kSegments[level];
        // The second count falls with the first: 24, 16 and 10 segments give capsules 6, 4 and 2,
        // and spheres 16, 10 and 6.
        meshes[2 + level] = upload_mesh(make_capsule(seg, std::max(2, seg / 4)), instance_buffer);
        meshes[2 + kDetailLevels + level] =
            upload_mesh(make_sphere(seg, seg * 2 / 3), instance_buffer);
        meshes[2 + 2 * kDetailLevels + level] = upload_mesh(make_cylinder(seg), instance_buffer);
    }
    quad_particle = upload_mesh(make_quad(), particle_buffer, 2);
    // The shadow quad shares the particle quad's vertices with its own attribute layout.
    quad_shadow = quad_particle;
    gl->GenVertexArrays(1, &quad_shadow.vao);
    gl->BindVertexArray(quad_shadow.vao);
    gl->BindBuffer(GL_ARRAY_BUFFER, quad_particle.vbo);
    gl->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_particle.ibo);
    gl->EnableVertexAttribArray(0);
    // Only the position is read for shadows. The null offset relies on position being the first
    // member of MeshVertex.
    gl->VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    for (GLuint loc = 3; loc <= 5; ++loc) {
        gl->EnableVertexAttribArray(loc);
        gl->VertexAttribDivisor(loc, 1);
    }
    gl->BindVertexArray(0);
    // The sky triangle has no vertex attributes, but a core profile still refuses to draw without
    // a vertex array bound.
    gl->GenVertexArrays(1, &empty_vao);

    gl->GenVertexArrays(1, &screen_vao);
    gl->GenBuffers(1, &screen_buffer);
    gl->BindVertexArray(screen_vao);
    // Unlike the instance attributes, these pointers can be set once: the screen data always
    // starts at offset 0 of this same buffer, and growing it keeps the buffer's name.
    gl->BindBuffer(GL_ARRAY_BUFFER, screen_buffer);
    auto stride = static_cast<GLsizei>(sizeof(ScreenVertex));
    gl->EnableVertexAttribArray(0);
    gl->VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(ScreenVertex, x)));
    gl->EnableVertexAttribArray(1);
    gl->VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(ScreenVertex, u)));
    gl->EnableVertexAttribArray(2);
    // The four colour bytes are normalised, so the shader sees 0 to 1 and a vertex needs 4 bytes
    // for colour instead of 16.
    gl->VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(ScreenVertex, r)));
    gl->EnableVertexAttribArray(3);
    gl->VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(ScreenVertex, mode)));
    gl->BindVertexArray(0);

    gl->GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size);
    // Rows are uploaded with no padding between them, whatever the width; the default alignment of
    // 4 would misread single-channel rows whose width is not a multiple of 4.
    gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->GenTextures(1, &atlas_texture);
    gl->BindTexture(GL_TEXTURE_2D, atlas_texture);
    // Reserves the atlas storage without contents. Glyph rows arrive later through draw_screen, as
    // the atlas marks them dirty.
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   nullptr);
    for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
        gl->TexParameteri(GL_TEXTURE_2D, p, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const uint8_t white[4] = {255, 255, 255, 255};
    gl->GenTextures(1, &white_texture);
    gl->BindTexture(GL_TEXTURE_2D, white_texture);
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and a texture without them would count as
    // incomplete and sample as black. The atlas above sets its filters for the same reason.
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Culls one shape, picks its mesh and appends its instance to either the opaque list of that mesh
// or the see-through list. The defaults apply when the material does not set rim or gloss, which
// is how build_scene gives figures another look than props.
void Renderer::Impl::add_shape(const ShapeItem& s, const View& view, float default_rim,
                               float default_gloss) {
    if (!s.visible || s.material.color.a <= 0.002f) return;
    // A value outside the enum would reach mesh_index's fallback and be drawn as a box, so it is
    // dropped here.
    if (static_cast<int>(s.kind) < 0 || static_cast<int>(s.kind) >= kShapeKinds) return;
    float radius = bound_radius(s.kind, s.scale);
    if (!view.sees(s.position, radius)) {
        ++stats.culled;
        return;
    }
    // The drawn width, not the bound, decides how round the outline must be.
    float width =
        std::max({std::fabs(s.scale.x), std::fabs(s.scale.y), std::fabs(s.scale.z)}) * 0.5f;
    // A capsule or cylinder is round around its y axis only, so a tall thin pole is judged by its
    // thickness and may use a coarse mesh.
    if (s.kind == Primitive::Capsule || s.kind == Primitive::Cylinder)
        width = std::max(std::fabs(s.scale.x), std::fabs(s.scale.z)) * 0.5f;
    int kind = mesh_index(s.kind, view.pixels(s.position, width));
    Instance in{};
    Quat q = s.rotation.normalized();
    Vec3 sc{safe_scale(s.scale.x), safe_scale(s.scale.y), safe_scale(s.scale.z)};
    float stretch = 0;
    if (s.kind == Primitive::Capsule) {
        // Round ends whatever the stretch: the caps take the width, the middle the rest.
        float width = std::max(sc.x, sc.z);
        // Example: scale (0.5, 1, 0.5) gives width 0.5, stretch 1 - 0.25 = 0.75 and a y scale of
        // 0.5. A flat one such as (1, 0.2, 1) would go negative, so it stops at 0 and the capsule
        // becomes a ball.
        stretch = std::max(0.0f, sc.y - 0.5f * width);
        sc.y = width;
    }
    in.position[0] = s.position.x;
    in.position[1] = s.position.y;
    in.position[2] = s.position.z;
    in.position[3] = stretch;
    in.rotation[0] = q.x;
    in.rotation[1] = q.y;
    in.rotation[2] = q.z;
    in.rotation[3] = q.w;
    in.scale[0] = sc.x;
    in.scale[1] = sc.y;
    in.scale[2] = sc.z;
    const Material& m = s.material;
    // Most of the cost of a plain material would be property lookups, so they are skipped when it
    // has no properties at all.
    bool any = !m.properties.empty();
    in.scale[3] = any ? clamp01(m.get("_Emission", 0)) : 0;
    in.color[0] = clamp01(m.color.r);
    in.color[1] = clamp01(m.color.g);
    in.color[2] = clamp01(m.color.b);
    in.color[3] = clamp01(m.color.a);
    in.material[0] = any ? clamp01(m.get("_Glossiness", default_gloss)) : default_gloss;
    in.material[1] = any ? std::max(0.0f, m.get("_Rim", default_rim)) : default_rim;
    ++stats.instances;
    // Opaque shapes write depth and can be drawn in any order, so they are grouped by mesh.
    // Anything below 0.999 alpha has to be blended and therefore sorted by depth.
    if (in.color[3] >= 0.999f)
        opaque[kind].push_back(in);
    else
        transparent.push_back({view.depth(s.position), kind, in});
}

// Draws count instances of one mesh, starting at instance first of the streamed buffer. Core GL
// 3.3 and ES 3.0 have no base-instance draw, so the range is chosen by moving the attribute
// pointers: first = 3 starts at byte 240, as an Instance is 80 bytes.
void Renderer::Impl::draw_instances(int kind, size_t first, size_t count) {
    const Mesh& m = meshes[kind];
    gl->BindVertexArray(m.vao);
    gl->BindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    auto stride = static_cast<GLsizei>(sizeof(Instance));
    size_t base = first * sizeof(Instance);
    for (GLuint i = 0; i < 5; ++i)
        gl->VertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
    gl->DrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(count));
    ++stats.draw_calls;
}

// Grows a stream buffer when needed and sends this frame's data.
template <class T>
static void stream(const GlApi& gl, GLuint buffer, size_t& capacity, const std::vector<T>& data) {
    size_t bytes = data.size() * sizeof(T);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // Growing at least doubles the storage, so a slowly rising count does not reallocate in
        // each frame: with 8000 bytes in place, a need of 8080 gives 16000. Old contents are lost,
        // which is fine since all the data is sent again below.
        capacity = std::max(bytes, capacity * 2);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

// Fills upload with the opaque instances grouped by mesh, followed by the see-through ones from
// far to near, so that one buffer serves both passes. Shadows and particles go to vectors of their
// own.
void Renderer::Impl::build_scene(const RenderFrame& frame, const View& view) {
    // Shapes and figures, opaque ones batched per mesh.
    for (auto& v : opaque) v.clear();
    transparent.clear();
    for (const ShapeItem& s : frame.shapes) add_shape(s, view, 0.3f, 0.15f);
    for (const FigureItem& f : frame.figures) {
        if (!f.visible) continue;
        // A figure is about 2 m tall: skip the parts of one the camera cannot see.
        Vec3 centre = f.position + f.rotation * Vec3{0, 0.95f * f.scale, 0};
        if (!view.sees(centre, 1.3f * std::fabs(f.scale))) {
            ++stats.culled;
            continue;
        }
        // One scratch vector serves all figures in turn, so it has to be emptied before each. The
        // parts then pass through add_shape and are culled one by one as well.
        figure_shapes.clear();
        figure_parts(f, figure_shapes);
        // A stronger rim than props, so fighters stand out of the street.
        for (const ShapeItem& s : figure_shapes) add_shape(s, view, 0.55f, 0.2f);
    }
    // The sort key is the depth of the centre, so large shapes that cross each other may still
    // blend in the wrong order in places.
    std::sort(transparent.begin(), transparent.end(),
              [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    upload.clear();
    for (int k = 0; k < kMeshCount; ++k) {
        // Example: three boxes and two planes give offsets 0 and 3, then 5 for the remaining
        // meshes, and the see-through shapes start at 5.
        offsets[k] = upload.size();
        upload.insert(upload.end(), opaque[k].begin(), opaque[k].end());
    }
    transparent_offset = upload.size();
    for (const Sorted& t : transparent) upload.push_back(t.instance);

    shadows.clear();
    for (const ShadowItem& s : frame.shadows) {
        // Shadows are not sorted, and ones out of view are not added to the culled count.
        if (s.alpha <= 0 || s.radius <= 0 || !view.sees(s.position, s.radius)) continue;
        Quat q = s.rotation.normalized();
        shadows.push_back({{s.position.x, s.position.y, s.position.z, s.radius},
                           {q.x, q.y, q.z, q.w},
                           {clamp01(s.alpha), 0, 0, 0}});
    }
    particles_sorted.clear();
    for (const ParticleItem& p : frame.particles) {
        if (p.size <= 0 || p.color.a <= 0.002f || !view.sees(p.position, p.size)) continue;
        particles_sorted.push_back(
            {view.depth(p.position),
             {{p.position.x, p.position.y, p.position.z, p.size},
              {clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b), clamp01(p.color.a)}}});
    }
    std::sort(particles_sorted.begin(), particles_sorted.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    particles.clear();
    // The depths were only needed for sorting. Copying the instances out leaves a tightly packed
    // array that can be streamed as it is.
    for (auto& [d, p] : particles_sorted) particles.push_back(p);
}

// Draws the lists made by build_scene into the bound framebuffer. The caller sets the viewport and
// clears, and must pass a view equal to the one used for building, since culling and sorting
// depended on it.
void Renderer::Impl::draw_scene(const RenderFrame& frame, const View& view) {
    const SkyMaterial& skym = frame.sky;
    Vec3 to_sun = -frame.light.sun_direction.normalized();
    // Without a usable sun direction the light comes from straight above.
    if (to_sun.length_squared() == 0) to_sun = Vec3{0, 1, 0};
    // Distant shapes fade into the same colour that render() clears to, so they blend into the
    // horizon or the plain background.
    Color fog = skym.kind == SkyKind::None ? frame.camera.clear_color : skym.horizon;

    // Sky.
    if (skym.kind != SkyKind::None) {
        // The sky is painted first with neither depth test nor depth writes, so whatever follows
        // covers it regardless of distance.
        gl->Disable(GL_DEPTH_TEST);
        gl->Disable(GL_CULL_FACE);
        gl->Disable(GL_BLEND);
        gl->DepthMask(GL_FALSE);
        gl->UseProgram(sky.id);
        gl->Uniform3f(uniform(sky, "u_right"), view.right.x, view.right.y, view.right.z);
        gl->Uniform3f(uniform(sky, "u_up"), view.up.x, view.up.y, view.up.z);
        gl->Uniform3f(uniform(sky, "u_forward"), view.forward.x, view.forward.y, view.forward.z);
        gl->Uniform2f(uniform(sky, "u_tan"), view.tan_x, view.tan_y);
        gl->Uniform3f(uniform(sky, "u_top"), skym.top.r, skym.top.g, skym.top.b);
        gl->Uniform3f(uniform(sky, "u_horizon"), skym.horizon.r, skym.horizon.g, skym.horizon.b);
        gl->Uniform3f(uniform(sky, "u_bottom"), skym.bottom.r, skym.bottom.g, skym.bottom.b);
        gl->Uniform4f(uniform(sky, "u_cloud"), skym.cloud.r, skym.cloud.g, skym.cloud.b,
                      clamp01(skym.properties.get("_CloudCover", 0.5f)));
        // Only the angle's remainder matters; keeps float precision for angles past 360.
        float rot = std::fmod(skym.properties.get("_Rotation", 0), 360.0f) * kDegToRad;
        gl->Uniform1f(uniform(sky, "u_rotation"), rot);
        gl->Uniform1f(uniform(sky, "u_dome"), skym.kind == SkyKind::Dome ? 1.0f : 0.0f);
        gl->Uniform3f(uniform(sky, "u_to_sun"), to_sun.x, to_sun.y, to_sun.z);
        gl->Uniform3f(uniform(sky, "u_sun_color"), frame.light.sun_color.r, frame.light.sun_color.g,
                      frame.light.sun_color.b);
        gl->BindVertexArray(empty_vao);
        gl->DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.draw_calls;
    }

    stream(*gl, instance_buffer, instance_capacity, upload);

    gl->Enable(GL_DEPTH_TEST);
    gl->DepthFunc(GL_LEQUAL);
    // The sky pass turned depth writes off; without this the opaque shapes would not hide one
    // another.
    gl->DepthMask(GL_TRUE);
    gl->Enable(GL_CULL_FACE);
    gl->CullFace(GL_BACK);
    // Screen x follows world +x while the camera looks along +z: outward faces turn clockwise.
    gl->FrontFace(GL_CW);
    gl->Disable(GL_BLEND);
    auto use_lit = [&] {
        gl->UseProgram(lit.id);
        gl->UniformMatrix4fv(uniform(lit, "u_view_proj"), 1, GL_FALSE, view.view_proj);
        gl->Uniform3f(uniform(lit, "u_to_sun"), to_sun.x, to_sun.y, to_sun.z);
        const Color& sc = frame.light.sun_color;
        const Color& am = frame.light.ambient;
        gl->Uniform3f(uniform(lit, "u_sun_color"), sc.r, sc.g, sc.b);
        gl->Uniform3f(uniform(lit, "u_ambient"), am.r, am.g, am.b);
        gl->Uniform3f(uniform(lit, "u_eye"), view.eye.x, view.eye.y, view.eye.z);
        gl->Uniform3f(uniform(lit, "u_fog_color"), fog.r, fog.g, fog.b);
        // The fog start is a fraction of the far distance: 0.6 with a far clip of 1000 starts at
        // 600 and ends at 1000. The maximum below keeps the end past the start when the fraction
        // is 1.
        float start = clamp01(frame.light.fog_start) * view.far_clip;
        gl->Uniform3f(uniform(lit, "u_fog"), start, std::max(view.far_clip, start + 1e-3f),
                      clamp01(frame.light.fog_amount));
    };
    use_lit();
    for (int k = 0; k < kMeshCount; ++k)
        if (!opaque[k].empty()) draw_instances(k, offsets[k], opaque[k].size());

    gl->Enable(GL_BLEND);
    // Colour is mixed by source alpha, while the alpha channel uses its own factors so that an
    // opaque target stays opaque: 0.3 + 1 * (1 - 0.3) = 1. The default factors for both would
    // lower it.
    gl->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against the opaque depth but do not write their own, or a
    // near one would cut out those drawn behind it later.
    gl->DepthMask(GL_FALSE);

    // Blob shadows lie on whatever is under them; the offset keeps them above the ground.
    if (!shadows.empty()) {
        stream(*gl, shadow_buffer, shadow_capacity, shadows);
        gl->Disable(GL_CULL_FACE);
        gl->Enable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the quads towards the camera in depth only, which stops them from
        // flickering against the ground they lie on.
        gl->PolygonOffset(-1, -2);
        gl->UseProgram(shadow.id);
        gl->UniformMatrix4fv(uniform(shadow, "u_view_proj"), 1, GL_FALSE, view.view_proj);
        gl->BindVertexArray(quad_shadow.vao);
        gl->BindBuffer(GL_ARRAY_BUFFER, shadow_buffer);
        auto stride = static_cast<GLsizei>(sizeof(ShadowInstance));
        for (GLuint i = 0; i < 3; ++i)
            gl->VertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                    reinterpret_cast<void*>(i * 4 * sizeof(float)));
        gl->DrawElementsInstanced(GL_TRIANGLES, quad_shadow.index_count, GL_UNSIGNED_SHORT, nullptr,
                                  static_cast<GLsizei>(shadows.size()));
        ++stats.draw_calls;
        gl->Disable(GL_POLYGON_OFFSET_FILL);
        gl->Enable(GL_CULL_FACE);
    }

    // See-through shapes, far to near; runs of one mesh share a draw.
    if (!transparent.empty()) {
        // The shadow pass may have left its own program in use.
        use_lit();
        size_t i = 0;
        while (i < transparent.size()) {
            // Only neighbours in depth order are merged. Sphere, sphere, box, sphere takes three
            // draws, because joining the last sphere to the first two would break the far-to-near
            // order.
            size_t j = i + 1;
            while (j < transparent.size() && transparent[j].kind == transparent[i].kind) ++j;
            draw_instances(transparent[i].kind, transparent_offset + i, j - i);
            i = j;
        }
    }

    // Particles, far to near, facing the camera.
    if (!particles.empty()) {
        stream(*gl, particle_buffer, particle_capacity, particles);
        // Particles come after all see-through shapes and are not sorted among them, so a particle
        // behind a glass-like shape is still blended on top of it.
        gl->Disable(GL_CULL_FACE);
        gl->UseProgram(particle.id);
        gl->UniformMatrix4fv(uniform(particle, "u_view_proj"), 1, GL_FALSE, view.view_proj);
        gl->Uniform3f(uniform(particle, "u_right"), view.right.x, view.right.y, view.right.z);
        gl->Uniform3f(uniform(particle, "u_up"), view.up.x, view.up.y, view.up.z);
        gl->BindVertexArray(quad_particle.vao);
        gl->BindBuffer(GL_ARRAY_BUFFER, particle_buffer);
        auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
        for (GLuint i = 0; i < 2; ++i)
            gl->VertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                    reinterpret_cast<void*>(i * 4 * sizeof(float)));
        gl->DrawElementsInstanced(GL_TRIANGLES, quad_particle.index_count, GL_UNSIGNED_SHORT,
                                  nullptr, static_cast<GLsizei>(particles.size()));
        ++stats.draw_calls;
    }
    // Depth writes are turned back on because a depth clear is also governed by this mask.
    gl->DepthMask(GL_TRUE);
}

// Returns the texture for a named picture, uploading it when it is new or changed, or 0 when it
// cannot be used. The caller skips the item on 0, and each kind of problem is reported once per
// picture name.
GLuint Renderer::Impl::picture_texture(const std::string& name) {
    PictureView pic = pictures ? pictures(name) : PictureView{};
    if (!pic.rgba) {
        report("missing:" + name, "render: no picture named '" + name + "'; the item is skipped");
        return 0;
    }
    if (pic.width <= 0 || pic.height <= 0 ||
        pic.bytes != static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4) {
        report("size:" + name, "render: picture '" + name + "' has " + std::to_string(pic.bytes) +
                                   " bytes, not " + std::to_string(pic.width) + "x" +
                                   std::to_string(pic.height) + " RGBA; the item is skipped");
        return 0;
    }
    if (pic.width > max_texture_size || pic.height > max_texture_size) {
        report("big:" + name, "render: picture '" + name + "' is larger than this GPU's " +
                                  std::to_string(max_texture_size) +
                                  " pixel limit; the item is skipped");
        return 0;
    }
    Texture& t = textures[name];
    t.last_used = frame_number;
    // The pixels themselves are not compared. A provider that changes them in place, at the same
    // address and size, must also change the revision, or the old texture stays in use.
    if (t.id && t.source == pic.rgba && t.bytes == pic.bytes && t.revision == pic.revision &&
        t.width == pic.width && t.height == pic.height)
        return t.id;
    if (!t.id) gl->GenTextures(1, &t.id);
    gl->BindTexture(GL_TEXTURE_2D, t.id);
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic.width, pic.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pic.rgba);
    // Smaller levels are derived from the level just uploaded, so this has to follow every upload;
    // the minifying filter below reads them when a picture is drawn small.
    gl->GenerateMipmap(GL_TEXTURE_2D);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.source = pic.rgba;
    t.bytes = pic.bytes;
    t.revision = pic.revision;
    t.width = pic.width;
    t.height = pic.height;
    return t.id;
}

// Appends one rectangle as two triangles, top-left corner first, in paint order. A new batch
// starts only when the texture changes: solid, glyph, circle and ring quads all pass 0, so a panel
// with its text is one draw, while panel, picture, panel takes three.
void Renderer::Impl::push_quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                               float v1, Color c, float mode, float p1, float p2, GLuint picture) {
    if (batches.empty() || batches.back().picture != picture)
        batches.push_back({picture, screen_vertices.size(), 0});
    ScreenVertex base{0,    0,  0,  0, to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a),
                      mode, p1, p2, 0};
    auto at = [&](float x, float y, float u, float v) {
        ScreenVertex s = base;
        s.x = x;
        s.y = y;
        s.u = u;
        s.v = v;
        screen_vertices.push_back(s);
    };
    at(x0, y0, u0, v0);
    at(x1, y0, u1, v0);
    at(x1, y1, u1, v1);
    at(x0, y0, u0, v0);
    at(x1, y1, u1, v1);
    at(x0, y1, u0, v1);
    batches.back().count += 6;
    ++stats.ui_quads;
}

// Turns the UI list into vertices and batches in list order, so later items cover earlier ones. It
// may upload pictures on the way through picture_texture.
void Renderer::Impl::build_screen(const RenderFrame& frame, int width, int height,
                                  GLuint scene_picture) {
    screen_vertices.clear();
    batches.clear();
    const UiDrawList& ui = frame.ui;
    // The scene drawn smaller comes first, over the whole screen; its first row is the bottom.
    if (scene_picture)
        push_quad(0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1, 1, 0,
                  {1, 1, 1, 1}, kPicture, 0, 0, scene_picture);

    // Lay out every text first: if the atlas fills up and starts over part way, the earlier
    // layouts are stale and are done again against the fresh atlas.
    if (layouts.size() < ui.size()) layouts.resize(ui.size());
    // The generation changes when the atlas starts over. One repeat is allowed and no more, so
    // texts too many for the atlas cannot keep this looping.
    for (int attempt = 0; attempt < 2; ++attempt) {
        uint64_t gen = atlas.generation();
        for (size_t i = 0; i < ui.size(); ++i) {
            const UiDrawItem& it = ui[i];
            // This test has to let through every text that the drawing loop below will use, since
            // that loop reads layouts[i] without checking that it was refreshed.
            if (it.kind != UiDrawItem::Kind::Text || it.text.empty() || it.color.a <= 0) continue;
            FontFace face = it.font_size >= 40 ? FontFace::Bold : FontFace::Regular;
            atlas.layout_to_fit(it.text, it.font_size, face, it.w, it.h, it.align, layouts[i]);
        }
        if (gen == atlas.generation()) break;
    }

    for (size_t i = 0; i < ui.size(); ++i) {
        const UiDrawItem& it = ui[i];
        if (it.color.a <= 0) continue;
        switch (it.kind) {
            case UiDrawItem::Kind::Rect:
                if (it.w > 0 && it.h > 0)
                    push_quad(it.x, it.y, it.x + it.w, it.y + it.h, 0, 0, 0, 0, it.color, kSolid, 0,
                              0, 0);
                break;
            case UiDrawItem::Kind::Picture: {
                if (it.w <= 0 || it.h <= 0) break;
                // A picture item without a name is a plain coloured rectangle and is not reported
                // as missing.
                if (it.picture.empty()) {
                    push_quad(it.x, it.y, it.x + it.w, it.y + it.h, 0, 0, 0, 0, it.color, kSolid, 0,
                              0, 0);
                    break;
                }
                GLuint tex = picture_texture(it.picture);
                if (tex)
                    push_quad(it.x, it.y, it.x + it.w, it.y + it.h, 0, 0, 1, 1, it.color, kPicture,
                              0, 0, tex);
                break;
            }
            case UiDrawItem::Kind::Text: {
                if (it.text.empty()) break;
                // Light text gets a dark outline so it reads on bright skies and pictures.
                float luma = 0.3f * it.color.r + 0.59f * it.color.g + 0.11f * it.color.b;
                // The weights follow how bright each colour looks. White gives 1 and pure green
                // 0.59, so both are outlined; pure red gives 0.3 and is not.
                float outline = luma > 0.45f ? 0.75f : 0.0f;
                // The outline grows with the letters within limits: 1 up to size 16, 1.5 at size
                // 24 and 2 from size 32 on.
                float radius = std::clamp(it.font_size / 16.0f, 1.0f, 2.0f);
                for (const GlyphQuad& q : layouts[i].quads)
                    push_quad(it.x + q.x0, it.y + q.y0, it.x + q.x1, it.y + q.y1, q.u0, q.v0, q.u1,
                              q.v1, it.color, kGlyph, radius, outline, 0);
                break;
            }
            case UiDrawItem::Kind::Circle:
            case UiDrawItem::Kind::Ring: {
                if (it.w <= 0 || it.h <= 0) break;
                bool ring = it.kind == UiDrawItem::Kind::Ring;
                float half = std::min(it.w, it.h) * 0.5f;
                float width_uv =
                    ring ? std::clamp(it.thickness / std::max(half, 1e-3f), 0.0f, 1.0f) : 0;
                // Coordinates run from -1 to 1 with the centre at 0, so the shader can measure
                // distance from the centre without knowing the pixel size. Unequal width and
                // height give an ellipse.
                push_quad(it.x, it.y, it.x + it.w, it.y + it.h, -1, -1, 1, 1, it.color,
                          ring ? kRing : kCircle, width_uv, 0, 0);
                break;
            }
        }
    }
    // Added last, so the fade covers the UI as well as the scene.
    if (frame.fade.a > 0)
        push_quad(0, 0, static_cast<float>(width), static_cast<float>(height), 0, 0, 0, 0,
                  frame.fade, kSolid, 0, 0, 0);
}

void Renderer::Impl::draw_screen(const RenderFrame& frame, int width, int height) {
    (void)frame;
    // Leaving early skips the atlas upload too, but its rows stay marked dirty and go up with the
    // next frame that draws something.
    if (screen_vertices.empty()) return;

    if (atlas.dirty_end() > atlas.dirty_begin()) {
        gl->BindTexture(GL_TEXTURE_2D, atlas_texture);
        // Sends only the band of full-width rows that changed. The atlas has one byte per pixel,
        // so the first dirty row starts at row * size.
        gl->TexSubImage2D(GL_TEXTURE_2D, 0, 0, atlas.dirty_begin(), atlas.size(),
                          atlas.dirty_end() - atlas.dirty_begin(), GL_RED, GL_UNSIGNED_BYTE,
                          atlas.pixels() + static_cast<size_t>(atlas.dirty_begin()) * atlas.size());
        atlas.mark_uploaded();
    }
    stream(*gl, screen_buffer, screen_capacity, screen_vertices);
    gl->Disable(GL_DEPTH_TEST);
    gl->Disable(GL_CULL_FACE);
    gl->Enable(GL_BLEND);
    gl->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl->UseProgram(screen.id);
    gl->Uniform2f(uniform(screen, "u_screen"), static_cast<float>(width),
                  static_cast<float>(height));
    // Pictures use texture unit 0 and the atlas unit 1, so glyphs and pictures can share the
    // program without the atlas being bound again for each batch.
    gl->Uniform1i(uniform(screen, "u_picture"), 0);
    gl->Uniform1i(uniform(screen, "u_atlas"), 1);
    gl->Uniform1f(uniform(screen, "u_texel"), 1.0f / static_cast<float>(atlas.size()));
    gl->ActiveTexture(GL_TEXTURE1);
    gl->BindTexture(GL_TEXTURE_2D, atlas_texture);
    // Unit 0 must be left active: the batch loop binds its pictures there, and so do the uploads
    // of later frames.
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindVertexArray(screen_vao);
    for (const ScreenBatch& b : batches) {
        gl->BindTexture(GL_TEXTURE_2D, b.picture ? b.picture : white_texture);
        gl->DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.draw_calls;
    }
}

// Returns null on failure with the reason in error. The renderer keeps a pointer to the context
// and does not own it.
std::unique_ptr<Renderer> Renderer::create(GraphicsContext& context, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->context = &context;
    impl->gl = &context.gl();
    context.make_current();
    if (!impl->build(error)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here rather than in the header because destroying the unique_ptr needs the full
// definition of Impl.
Renderer::~Renderer() = default;

// The provider is called again for each picture item in each frame, so it should be cheap. The
// pixels it returns are read during that call of picture_texture only.
void Renderer::set_picture_provider(PictureProvider provider) {
    impl_->pictures = std::move(provider);
}
void Renderer::set_error_sink(std::function<void(const std::string&)> sink) {
    impl_->error_sink = std::move(sink);
}
TextAtlas& Renderer::text() {
    return impl_->atlas;
}
// A reference to live counters: the next build or render resets them.
const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

// Makes sure the offscreen target exists at the given size, and returns false if the scene has to
// be drawn straight to the screen. A change of size gives the same GL objects new storage, so it
// costs time only in frames where the size changes.
bool Renderer::Impl::scene_target(int width, int height) {
    if (scene_target_broken) return false;
    if (scene_fbo && scene_w == width && scene_h == height) return true;
    if (!scene_fbo) {
        gl->GenFramebuffers(1, &scene_fbo);
        gl->GenTextures(1, &scene_color);
        gl->GenRenderbuffers(1, &scene_depth);
    }
    // No alpha, so the scaled-up picture covers the screen whatever the scene's blending wrote.
    gl->BindTexture(GL_TEXTURE_2D, scene_color);
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->BindRenderbuffer(GL_RENDERBUFFER, scene_depth);
    gl->RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl->BindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
    gl->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_color, 0);
    gl->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth);
    const bool whole = gl->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The default framebuffer is restored on success and failure alike, so render() can rely on it
    // when this returns false.
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!whole) {
        scene_target_broken = true;
        report("scene-target",
               "render: this GPU cannot draw the scene smaller; it stays at the "
               "screen's full size");
        return false;
    }
    // Recorded only once the framebuffer is known to be complete; the early return above trusts
    // these numbers.
    scene_w = width;
    scene_h = height;
    return true;
}

// Resets the counters first, since both builders and the draws that follow add to them. The view
// uses the scene's size, so a smaller scene also picks coarser meshes, while the UI is laid out at
// the full screen size.
void Renderer::Impl::build_all(const RenderFrame& frame, int width, int height, int scene_width,
                               int scene_height, GLuint scene_picture) {
    stats = {};
    stats.scene_width = scene_width;
    stats.scene_height = scene_height;
    View view(frame.camera, scene_width, scene_height);
    build_scene(frame, view);
    build_screen(frame, width, height, scene_picture);
}

namespace {

// The scene's size in pixels at the frame's scene scale.
int scaled(int pixels, float scale) {
    // Rounds to the nearest pixel and never reaches 0: 1280 at 0.5 gives 640, and 1 at 0.25 gives
    // 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * scale)));
}

float scene_scale(const RenderFrame& frame) {
    return std::clamp(frame.scene_scale, 0.25f, 1.0f);
}

}  // namespace

// Prepares a frame and its stats without drawing it. The scene picture is 0 because no offscreen
// target is involved, though the scaled size still decides the detail levels. Pictures not yet
// uploaded go to GL from here, so the renderer's context has to be current.
void Renderer::build(const RenderFrame& frame, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const float s = scene_scale(frame);
    impl_->build_all(frame, width, height, scaled(width, s), scaled(height, s), 0);
}

void Renderer::render(const RenderFrame& frame, int width, int height) {
    Impl& r = *impl_;
    const GlApi& gl = *r.gl;
    r.context->make_current();
    ++r.frame_number;
    width = std::max(width, 1);
    height = std::max(height, 1);
    int sw = scaled(width, scene_scale(frame)), sh = scaled(height, scene_scale(frame));
    // A scale so close to 1 that both sides round to the full size skips the detour through the
    // texture. If the target cannot be made, the size falls back to the whole screen before
    // anything is built for it.
    const bool smaller = (sw != width || sh != height) && r.scene_target(sw, sh);
    if (!smaller) sw = width, sh = height;
    // Building comes after the target size is settled, since meshes, culling and the first UI quad
    // depend on it.
    r.build_all(frame, width, height, sw, sh, smaller ? r.scene_color : 0);
    if (smaller) gl.BindFramebuffer(GL_FRAMEBUFFER, r.scene_fbo);
    gl.Viewport(0, 0, sw, sh);
    const Color& cc =
        frame.sky.kind == SkyKind::None ? frame.camera.clear_color : frame.sky.horizon;
    gl.ClearColor(cc.r, cc.g, cc.b, 1);
    // Clearing obeys the depth mask, so with writes off the old depth values would remain and hide
    // the new frame.
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    View view(frame.camera, sw, sh);
    r.draw_scene(frame, view);
    if (smaller) {
        // The scene is complete, so its texture can now be read while the UI is drawn to the
        // screen at full size. It must be unbound as a target first, because reading a texture
        // while drawing into it is undefined.
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, width, height);
    }
    r.draw_screen(frame, width, height);
    gl.BindVertexArray(0);

    // Pictures unused for a minute of frames leave the GPU.
    if (r.frame_number % 600 == 0)
        std::erase_if(r.textures, [&](auto& entry) {
            if (r.frame_number - entry.second.last_used < 3600) return false;
            gl.DeleteTextures(1, &entry.second.id);
            return true;
        });
}

// Reads RGBA rows, top row first, from the framebuffer that is bound; render() leaves the default
// one bound. The call waits for the GPU to finish drawing. A size of zero or less gives an empty
// vector.
std::vector<uint8_t> Renderer::read_pixels(int width, int height) {
    std::vector<uint8_t> rows;
    if (width <= 0 || height <= 0) return rows;
    const GlApi& gl = *impl_->gl;
    impl_->context->make_current();
    rows.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> line(stride);
    // Swaps rows from the outside in and stops at half the height. With 5 rows it swaps 0 with 4
    // and 1 with 3, and the middle one stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rows.data() + static_cast<size_t>(y) * stride;
        uint8_t* b = rows.data() + static_cast<size_t>(height - 1 - y) * stride;
        std::memcpy(line.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, line.data(), stride);
    }
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // the screen has no see-through
    return rows;
}

// Has to follow render() with the same size to capture that frame. The result and any error text
// come from write_png.
bool Renderer::screenshot(const std::string& path, int width, int height, std::string* error) {
    std::vector<uint8_t> pixels = read_pixels(width, height);
    return write_png(path, pixels.data(), width, height, error);
}

}  // namespace recess
