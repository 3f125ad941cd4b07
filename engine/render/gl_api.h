/*
 * Keeps one list of GL functions and expands it twice, once into the pointer members of GlApi and
 * once into the code that looks each one up, so the two cannot drift apart. A context is created
 * first, then load() fills the table, and from then on GL is called through the members, as in
 * gl.GetString(name). GL_GLES_PROTOTYPES has to be set before gl3.h is included: at 0 the header
 * gives the types and constants but declares no functions, so nothing asks the linker for them.
 */
#pragma once
// The OpenGL ES 3.0 entry points the renderer uses, loaded at run time through SDL so one
// code path serves GLES 3.0 on phones and GL 3.3 core on desktops, with no link to libGL.
// Only render/*.cpp include this; it brings the GL types with it.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

#include <string>

namespace recess {

// Each entry pairs the pointer type from gl3.h with the function's name without its "gl" prefix.
// To use another function, add one line here; the member and its loading follow. An entry is also
// a demand: if its lookup gives null, load() fails and GraphicsContext::open gives up, so keep to
// functions that both ES 3.0 and GL 3.3 core have. The order decides which missing name is
// reported first. Keep // comments out of the list, since the backslashes would carry them over
// the lines that follow.
#define RECESS_GL_FUNCTIONS(X)                                   \
    X(PFNGLGETSTRINGPROC, GetString)                             \
    X(PFNGLGETERRORPROC, GetError)                               \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                         \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLVIEWPORTPROC, Viewport)                               \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)             \
    X(PFNGLDEPTHMASKPROC, DepthMask)                             \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                             \
    X(PFNGLCULLFACEPROC, CullFace)                               \
    X(PFNGLFRONTFACEPROC, FrontFace)                             \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                     \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLFINISHPROC, Finish)                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                             \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                             \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                             \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)           \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)         \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                       \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)         \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)     \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                     \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                   \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)           \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                 \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)   \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)               \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)         \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)               \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)         \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)

// The pointers are null until load() has run, so no member may be called before that. Load with
// the context current, as some platforms hand out addresses that belong to a context.  `es` is not
// set by load(): GraphicsContext::open works it out afterwards from the version string, which it
// reads through the freshly loaded GetString.
struct GlApi {
// Turns X(PFNGLCLEARPROC, Clear) into the member `PFNGLCLEARPROC Clear = nullptr;`. The helper is
// undefined right after use, while RECESS_GL_FUNCTIONS stays visible to whoever includes this
// header.
#define RECESS_GL_MEMBER(type, name) type name = nullptr;
    RECESS_GL_FUNCTIONS(RECESS_GL_MEMBER)
#undef RECESS_GL_MEMBER

    bool es = true;  // an ES context; false for the desktop core fallback

    // Fills every entry through `get` ("glClear" → address). Returns the first missing name,
    // or an empty string when all were found.
    template <class GetProc>
    std::string load(GetProc&& get) {
// #name makes the text "Clear", which joins the literal before it into "glClear", the name passed
// to `get`. The return sits in the expanded body of load() itself, so the first null ends the
// whole load. `get` must return something that reinterpret_cast can turn into a function pointer,
// such as the void* of SDL_GL_GetProcAddress.
#define RECESS_GL_LOAD(type, name)                  \
    name = reinterpret_cast<type>(get("gl" #name)); \
    if (!name) return "gl" #name;
        // After a failure the entries ahead of the missing one are filled and those behind it keep
        // their old value, so a table that did not load in full should be dropped, as open does.
        RECESS_GL_FUNCTIONS(RECESS_GL_LOAD)
#undef RECESS_GL_LOAD
        return {};
    }
};

}  // namespace recess
