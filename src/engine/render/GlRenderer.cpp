/*
 * Draws a frame into an off-screen framebuffer that can then be presented, read back or saved.
 * Render deletes GPU objects queued for release, sizes the target, draws the cameras and then lays
 * the screen layers over them. Both passes fill the same list_ and hand it to DrawItems, which
 * sets uniforms through active_, so the program in use and active_ must change together. Meshes
 * and textures are uploaded when first drawn and again when their revision differs from the one
 * stored at the last upload. Counters gather in building_ and reach stats_ at the end of Render.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Mesh.h"
#include "engine/render/PlatformError.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenLayer.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

// Lighting is taken per vertex (the fragments only interpolate it): the
// software rasteriser of a machine without a GPU spends its time per
// fragment.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = uMvp * vec4(aPosition, 1.0);
  vUv = aUv * uUvScale + uUvOffset;
  vColor = aColor;
  if (uLit != 0) {
    float d = max(dot(normalize(mat3(uModel) * aNormal), -uLightDir), 0.0);
    vColor.rgb *= uAmbient + uLightColor * d;
  }
}
)";

// The result is a product of three colours, so a white factor drops out: an untextured material
// samples the white texture and keeps uniform times vertex colour.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * uColor * vColor;
}
)";

// The screen layers' shader: the same, with the grey factor of widgets.
const char* const kScreenFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uGrey;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * uColor * vColor;
  float luma = dot(fragColor.rgb, vec3(0.299, 0.587, 0.114));
  fragColor.rgb = mix(fragColor.rgb, vec3(luma), uGrey);
}
)";

// The caller owns the returned shader and must delete it. On failure the shader is deleted here
// and the driver's log, cut to 1023 characters, goes into the exception.
GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw PlatformError(std::string("The renderer's shader did not compile: ") + log);
  }
  return shader;
}

// Records the attributes in the vertex array bound at the time, reading from the buffer then bound
// to GL_ARRAY_BUFFER; both must be bound before the call. The numbers 0 to 3 are the layout
// locations in kVertexShader. Since both programs use that shader, one vertex array serves either
// of them.
void SetVertexLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(DrawVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(DrawVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(DrawVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(DrawVertex, color)));
}

// Compares each material field that BindMaterial reads. A field added there must be added here
// too, or merged items would be drawn with the first item's value. Textures are compared by
// identity, not by content.
bool SameState(const Material& a, const Material& b) {
  return a.texture == b.texture && a.blend == b.blend && a.lit == b.lit && a.color == b.color &&
         a.textureScale == b.textureScale && a.textureOffset == b.textureOffset && a.grey == b.grey;
}

// Two unclipped items match whatever their clip rectangles hold, because the rectangle counts only
// when clipped is set.
bool SameClip(const DrawItem& a, const DrawItem& b) { return a.clipped == b.clipped && (!a.clipped || a.clip == b.clip); }

}  // namespace

// Joins the shared vertex shader with the given fragment shader and looks up the uniform locations
// once, so drawing needs no lookups by name.
GlRenderer::Program GlRenderer::Link(const char* fragmentSource) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  Program p;
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  // A shader still attached to a program is only marked for deletion; OpenGL frees it together
  // with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (ok == 0) throw PlatformError("The renderer's shader program did not link.");
  // A uniform that the linked program does not have gets location -1, as uGrey does in the scene
  // program. BindMaterial tests for this.
  p.uMvp = glGetUniformLocation(p.id, "uMvp");
  p.uModel = glGetUniformLocation(p.id, "uModel");
  p.uColor = glGetUniformLocation(p.id, "uColor");
  p.uLit = glGetUniformLocation(p.id, "uLit");
  p.uLightDir = glGetUniformLocation(p.id, "uLightDir");
  p.uLightColor = glGetUniformLocation(p.id, "uLightColor");
  p.uAmbient = glGetUniformLocation(p.id, "uAmbient");
  p.uUvScale = glGetUniformLocation(p.id, "uUvScale");
  p.uUvOffset = glGetUniformLocation(p.id, "uUvOffset");
  p.uTexture = glGetUniformLocation(p.id, "uTexture");
  p.uGrey = glGetUniformLocation(p.id, "uGrey");
  return p;
}

GlRenderer::GlRenderer() {
  // epoxy answers 0 without a current context.
  if (epoxy_gl_version() == 0) throw PlatformError("The renderer needs a current OpenGL context, and there is none.");
  scene_ = Link(kFragmentShader);
  screen_ = Link(kScreenFragmentShader);

  // The vertex array remembers the index buffer bound while it is bound itself, so DrawItems can
  // bind streamVao_ alone and still reach streamIbo_. The buffers have no storage yet; DrawItems
  // allocates it on first use.
  glGenVertexArrays(1, &streamVao_);
  glGenBuffers(1, &streamVbo_);
  glGenBuffers(1, &streamIbo_);
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
  SetVertexLayout();
  glBindVertexArray(0);

  // One white texel stands in for a missing texture. Multiplying by 1 changes nothing, so textured
  // and untextured materials share one shader.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // White and unlit, so a wire box shows exactly its vertex colours.
  wireMaterial_ = Material::Unlit(Color::White());
  released_.reserve(16);
}

// The context must still be current here. The queue is drained first, so objects already released
// by their owners are deleted as well. If no frame was drawn, the framebuffer names are still 0,
// which the glDelete calls ignore.
GlRenderer::~GlRenderer() {
  ReleaseQueued();
  glDeleteProgram(scene_.id);
  glDeleteProgram(screen_.id);
  glDeleteVertexArrays(1, &streamVao_);
  glDeleteBuffers(1, &streamVbo_);
  glDeleteBuffers(1, &streamIbo_);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &colorBuffer_);
  glDeleteRenderbuffers(1, &depthBuffer_);
}

void GlRenderer::ReleaseQueued() {
  // Drain appends to the vector, so it must be emptied first. Names left from an earlier frame
  // would otherwise be deleted twice, and OpenGL may have given them to new objects since.
  released_.clear();
  GpuReleaseQueue::Drain(released_);
  for (const auto& e : released_) {
    switch (e.kind) {
      case GpuReleaseQueue::Kind::Texture: glDeleteTextures(1, &e.name); break;
      case GpuReleaseQueue::Kind::Buffer: glDeleteBuffers(1, &e.name); break;
      case GpuReleaseQueue::Kind::VertexArray: glDeleteVertexArrays(1, &e.name); break;
    }
  }
}

// Returns at once while the size is unchanged. On a new size the three names are kept and only
// their storage is replaced. When it does any work it leaves fbo_ bound.
void GlRenderer::EnsureTarget(int width, int height) {
  if (fbo_ != 0 && width == width_ && height == height_) return;
  if (fbo_ == 0) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colorBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
  }
  width_ = width;
  height_ = height;
  glBindTexture(GL_TEXTURE_2D, colorBuffer_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  // Depth and stencil share one packed buffer, 24 + 8 bits, which is why it is attached at the
  // combined depth-stencil point.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorBuffer_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw PlatformError("The frame buffer of " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete.");
  }
}

// Gives the GL name to bind for a texture, uploading the pixels first if there is no GPU copy or
// its revision is out of date. An upload binds to the active texture unit, so BindMaterial selects
// unit 0 before calling.
std::uint32_t GlRenderer::TextureName(const Texture* texture) {
  if (texture == nullptr) return whiteTexture_;
  std::uint32_t& name = texture->GpuName();
  if (name != 0 && texture->GpuRevision() == texture->Revision()) return name;
  // Taken before glGenTextures, because name is a reference into the texture and stops being 0 on
  // the next line.
  const bool first = name == 0;
  if (first) glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Specifies the whole image again, so a changed width or height needs no separate path.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->Pixels().data());
  const GLint wrap = texture->WrapMode() == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (texture->Smooth()) {
    glGenerateMipmap(GL_TEXTURE_2D);
    // Bilinear within the nearest mipmap level: one level read per sample,
    // half the cost of blending two levels on a software rasteriser.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    // No mipmaps are made on this branch. OpenGL's default minifying filter expects them and would
    // treat the texture as incomplete, so the filter has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  if (first) {
    // The levels of a mipmap chain add up to about 4/3 of the base level (1 + 1/4 + 1/16 and so
    // on). A smooth 256x256 texture counts 262144 * 4 / 3 = 349525 bytes. The 64-bit casts come
    // before the product so that it cannot overflow an int.
    const auto bytes = static_cast<std::uint64_t>(texture->Width()) * static_cast<std::uint64_t>(texture->Height()) * 4u;
    uploadedTextureBytes_ += texture->Smooth() ? bytes * 4u / 3u : bytes;
  }
  texture->GpuRevision() = texture->Revision();
  return name;
}

// Interleaves the mesh's separate arrays into DrawVertex records and uploads them with the
// indices. Does nothing while the GPU copy has the mesh's current revision. It leaves no vertex
// array bound, so the caller must bind one afterwards.
void GlRenderer::Upload(const Mesh& mesh) {
  if (mesh.GpuVertexArray() != 0 && mesh.GpuRevision() == mesh.Revision()) return;
  // Runs before any GL object is created and gives the vertex count that sizes the interleaved
  // copy.
  const std::size_t n = mesh.Validate();
  if (mesh.GpuVertexArray() == 0) {
    glGenVertexArrays(1, &mesh.GpuVertexArray());
    glGenBuffers(1, &mesh.GpuVertexBuffer());
    glGenBuffers(1, &mesh.GpuIndexBuffer());
  }
  std::vector<DrawVertex> vertices(n);
  for (std::size_t i = 0; i < n; ++i) {
    vertices[i].position = mesh.positions[i];
    // Normals, uvs and colours are optional. Where an array is empty, the vertex keeps
    // DrawVertex's own initial value.
    if (!mesh.normals.empty()) vertices[i].normal = mesh.normals[i];
    if (!mesh.uvs.empty()) vertices[i].uv = mesh.uvs[i];
    if (!mesh.colors.empty()) vertices[i].color = mesh.colors[i];
  }
  // Bound before the buffers, so that the index buffer binding and the attribute layout are stored
  // in this mesh's vertex array.
  glBindVertexArray(mesh.GpuVertexArray());
  glBindBuffer(GL_ARRAY_BUFFER, mesh.GpuVertexBuffer());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex)), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.GpuIndexBuffer());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  SetVertexLayout();
  // Unbound so that a later GL_ELEMENT_ARRAY_BUFFER binding cannot replace the index buffer
  // recorded for this mesh.
  glBindVertexArray(0);
  uploadedBufferBytes_ += vertices.size() * sizeof(DrawVertex) + mesh.indices.size() * sizeof(std::uint32_t);
  mesh.GpuRevision() = mesh.Revision();
}

// Sets texture, uniforms, blending and depth writes for the draws that follow. Each blend case
// sets both the blend switch and the depth mask, so nothing carries over from the previous
// material.
void GlRenderer::BindMaterial(const Material& m) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureName(m.texture.get()));
  glUniform4f(active_->uColor, m.color.r, m.color.g, m.color.b, m.color.a);
  glUniform1i(active_->uLit, m.lit ? 1 : 0);
  glUniform2f(active_->uUvScale, m.textureScale.x, m.textureScale.y);
  glUniform2f(active_->uUvOffset, m.textureOffset.x, m.textureOffset.y);
  if (active_->uGrey >= 0) glUniform1f(active_->uGrey, m.grey);
  switch (m.blend) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::Blended:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that the target keeps its coverage. Source alpha 0.5 over an
      // opaque pixel gives 0.5 * 1 + 1 * 0.5 = 1; with the colour factors it would be 0.5 * 0.5 +
      // 1 * 0.5 = 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Blended surfaces are still tested against depth but do not write it, so they cannot hide
      // what is drawn behind them later.
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // The target's factor is one, so light adds up and the pixel never gets darker; with source
      // alpha 0 nothing is added.
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
}

void GlRenderer::AddWireBox(Vector3 center, Vector3 extent, Color color) { wireBoxes_.push_back({center, extent, color}); }

void GlRenderer::Render(int width, int height) {
  // Comes before any drawing, while the context is current, so that released names are gone before
  // new objects are made.
  ReleaseQueued();
  EnsureTarget(width, height);
  building_ = Stats{};
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width, height);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The previous frame may have ended with the screen program active, so the pointer and the GL
  // program are both set back.
  active_ = &scene_;
  glUseProgram(scene_.id);
  glUniform1i(scene_.uTexture, 0);
  Camera::AllInDrawOrder(cameras_);
  for (const Camera* camera : cameras_) DrawCamera(*camera);
  // Cleared only after the camera loop, since each camera adds the boxes to its own list.
  wireBoxes_.clear();
  DrawScreenLayers(width, height);
  // The last material may have left depth writes off and blending on.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // The frame buffer: colour plus depth and stencil, four bytes each.
  building_.textureBytes = uploadedTextureBytes_ + static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 8u;
  // The stream buffers count with their allocated size, not with the part filled this frame.
  building_.bufferBytes = uploadedBufferBytes_ + streamVboBytes_ + streamIboBytes_;
  // Published in one step, so LastStats describes a finished frame even when it is read while
  // another is being built.
  stats_ = building_;
}

void GlRenderer::DrawCamera(const Camera& camera) {
  ++building_.cameras;
  switch (camera.GetClearFlags()) {
    case Camera::ClearFlags::SolidColor: {
      const Color c = camera.BackgroundColor();
      // glClear obeys the depth mask. A blended material of the camera before may have turned it
      // off, and the depth buffer would then keep its old values.
      glDepthMask(GL_TRUE);
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case Camera::ClearFlags::DepthOnly:
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Nothing: break;
  }

  const auto start = std::chrono::steady_clock::now();
  list_.Clear();
  for (const Renderer* r : Renderer::Active()) {
    // Renderers that belong to a screen layer are skipped here; DrawScreenLayers collects the
    // layers itself.
    if (!r->DrawnByScreenLayer()) r->Collect(list_, camera, r->HierarchyOrder());
  }
  if (!wireBoxes_.empty()) {
    // The second argument is the order, as HierarchyOrder is for renderers; all bits set is the
    // largest possible value.
    list_.BeginStream(wireMaterial_, ~std::uint64_t{0});
    for (const WireBox& b : wireBoxes_) {
      // Twelve edges, each a thin quad in two crossing planes.
      const Vector3 c = b.center, e = b.extent;
      Vector3 corner[8];
      for (int i = 0; i < 8; ++i) {
        // Each bit of i picks a side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
        // is +x, -y, +z. The extent is therefore half the box's size.
        corner[i] = {c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z)};
      }
      // The two corners of an edge differ in one bit: the first four edges run along x, the next
      // four along y and the last four along z.
      const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
      // Half the width of a quad, since it is applied to both sides of the edge; the quads are 0.1
      // units wide.
      const float w = 0.05f;
      for (const auto& edge : edges) {
        const Vector3 p = corner[edge[0]], q = corner[edge[1]];
        const Vector3 d = (q - p).Normalized();
        const Vector3 offsets[2] = {Vector3::Cross(d, Vector3::Up()).Normalized() * w, Vector3::Cross(d, Vector3::Right()).Normalized() * w};
        for (const Vector3& o : offsets) {
          const std::uint32_t base = list_.BaseVertex();
          DrawVertex v;
          v.color = b.color;
          v.position = p - o;
          list_.AddVertex(v);
          v.position = q - o;
          list_.AddVertex(v);
          v.position = q + o;
          list_.AddVertex(v);
          v.position = p + o;
          list_.AddVertex(v);
          list_.AddQuad(base, base + 1, base + 2, base + 3);
        }
      }
    }
  }
  const Transform* eye = camera.GetTransform();
  if (eye != nullptr) {
    list_.Finish(eye->Position(), eye->Forward());
  } else {
    list_.Finish();
  }
  // Added up, because each camera and then the screen layers contribute their share to the frame.
  building_.collectSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const Matrix4x4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
  const DirectionalLight* light = DirectionalLight::Main();
  if (light != nullptr) {
    const Vector3 d = light->Direction();
    const Color lc = light->LightColor();
    const Color a = light->Ambient();
    glUniform3f(active_->uLightDir, d.x, d.y, d.z);
    // The direction is the way the light travels; the shader negates it before the dot product.
    // Intensity scales the directional colour but not the ambient one.
    glUniform3f(active_->uLightColor, lc.r * light->Intensity(), lc.g * light->Intensity(), lc.b * light->Intensity());
    glUniform3f(active_->uAmbient, a.r, a.g, a.b);
  } else {
    // Without a light, ambient 1 and light colour 0 multiply lit vertices by 1, so they look the
    // same as unlit ones.
    glUniform3f(active_->uLightDir, 0.0f, -1.0f, 0.0f);
    glUniform3f(active_->uLightColor, 0.0f, 0.0f, 0.0f);
    glUniform3f(active_->uAmbient, 1.0f, 1.0f, 1.0f);
  }

  DrawItems(viewProjection);
}

// Uses whichever program active_ points to, which must already be in use. Mesh items get one draw
// each from their own buffers; stream items draw ranges of the shared buffers and are merged where
// possible. The order of the list is kept.
void GlRenderer::DrawItems(const Matrix4x4& viewProjection) {
  // The shared stream, uploaded once for this list.
  const auto& vertices = list_.Vertices();
  const auto& indices = list_.Indices();
  if (!indices.empty()) {
    glBindVertexArray(streamVao_);
    const std::size_t vb = vertices.size() * sizeof(DrawVertex), ib = indices.size() * sizeof(std::uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // Storage grows to twice the need and does not shrink. A list of 1000 bytes allocates 2000,
    // and later lists of up to 2000 bytes reuse it.
    if (vb > streamVboBytes_) {
      streamVboBytes_ = vb * 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamVboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), vertices.data());
    if (ib > streamIboBytes_) {
      streamIboBytes_ = ib * 2;
      // No bind is needed for the index buffer: binding streamVao_ above brought streamIbo_ with
      // it.
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamIboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), indices.data());
  }

  const auto& items = list_.Items();
  const Matrix4x4 identity;
  for (std::size_t i = 0; i < items.size();) {
    const DrawItem& item = items[i];
    BindMaterial(*item.material);
    if (item.mesh != nullptr) {
      Upload(*item.mesh);
      const Matrix4x4 mvp = viewProjection * item.model;
      glUniformMatrix4fv(active_->uMvp, 1, GL_FALSE, mvp.m.data());
      glUniformMatrix4fv(active_->uModel, 1, GL_FALSE, item.model.m.data());
      // Must follow Upload, which unbinds the vertex array when it has copied the mesh.
      glBindVertexArray(item.mesh->GpuVertexArray());
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
      ++building_.drawCalls;
      ++i;
      continue;
    }
    // Neighbouring stream items of the same state and contiguous indices
    // become one draw.
    std::uint32_t count = item.indexCount;
    std::size_t j = i + 1;
    // With a first item at index 0 holding 6 indices and the next at index 6 with 6 more, count
    // becomes 12 and j moves on. A mesh, a gap in the indices, or a different material or clip
    // ends the run, so the drawing order never changes.
    while (j < items.size() && items[j].mesh == nullptr && items[j].firstIndex == item.firstIndex + count &&
           SameState(*items[j].material, *item.material) && SameClip(items[j], item)) {
      count += items[j].indexCount;
      ++j;
    }
    if (item.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Rounded outwards so that partly covered pixels stay visible: XMin 10.4 and XMax 20.2 give
      // x0 = 10, x1 = 21 and a width of 11. The maximum with 0 covers an inverted rectangle, as
      // glScissor rejects negative sizes.
      const int x0 = static_cast<int>(std::floor(item.clip.XMin())), y0 = static_cast<int>(std::floor(item.clip.YMin()));
      const int x1 = static_cast<int>(std::ceil(item.clip.XMax())), y1 = static_cast<int>(std::ceil(item.clip.YMax()));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }
    // Stream vertices are already in the space viewProjection expects, so there is no model matrix
    // to apply and normals pass through the identity.
    glUniformMatrix4fv(active_->uMvp, 1, GL_FALSE, viewProjection.m.data());
    glUniformMatrix4fv(active_->uModel, 1, GL_FALSE, identity.m.data());
    glBindVertexArray(streamVao_);
    // With an index buffer bound, the last argument is a byte offset: firstIndex 6 starts at byte
    // 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(item.firstIndex) * sizeof(std::uint32_t)));
    ++building_.drawCalls;
    // Switched off at once, because the scissor would also cut down unclipped draws, glClear and
    // the blit in PresentTo.
    if (item.clipped) glDisable(GL_SCISSOR_TEST);
    i = j;
  }
  glBindVertexArray(0);
}

// Draws the layers over the finished camera image with the screen program. It runs after the
// cameras because it changes active_ and maps pixels instead of using a view.
void GlRenderer::DrawScreenLayers(int width, int height) {
  ScreenLayer::AllInDrawOrder(layers_);
  if (layers_.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  list_.Clear();
  for (ScreenLayer* layer : layers_) layer->CollectScreen(list_);
  list_.FinishInOrder();
  building_.collectSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Layers are painted in list order, so a later item covers an earlier one whatever depth the
  // cameras left.
  glDisable(GL_DEPTH_TEST);
  active_ = &screen_;
  glUseProgram(screen_.id);
  glUniform1i(screen_.uTexture, 0);
  // Uniforms belong to a program, so the values set for the scene program do not apply here. These
  // leave lit materials at full brightness.
  glUniform3f(active_->uLightDir, 0.0f, -1.0f, 0.0f);
  glUniform3f(active_->uLightColor, 0.0f, 0.0f, 0.0f);
  glUniform3f(active_->uAmbient, 1.0f, 1.0f, 1.0f);
  // Screen pixels to clip space: x 0..width, y 0..height, z unused.
  Matrix4x4 pixels;
  // Scales by 2 / size and shifts by -1. At a width of 800, x = 0 maps to -1, x = 400 to 0 and x =
  // 800 to 1. y = 0 is the bottom edge.
  pixels.At(0, 0) = 2.0f / static_cast<float>(width);
  pixels.At(1, 1) = 2.0f / static_cast<float>(height);
  pixels.At(2, 2) = 0.0f;
  pixels.At(0, 3) = -1.0f;
  pixels.At(1, 3) = -1.0f;
  DrawItems(pixels);
  glEnable(GL_DEPTH_TEST);
}



// Does nothing before the first Render. Only colour is copied, and framebuffer 0 is left bound for
// both reading and drawing.
void GlRenderer::PresentTo(int drawableWidth, int drawableHeight) const {
  if (fbo_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // At the same size a plain copy; scaled (a drawable of another size) filtered.
  const bool same = drawableWidth == width_ && drawableHeight == height_;
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Before the first frame the size is 0x0 and pixels comes back empty. The read is of fbo_, so it
// does not depend on PresentTo.
void GlRenderer::ReadFrame(std::vector<std::uint8_t>& pixels, int& width, int& height) const {
  width = width_;
  height = height_;
  const std::size_t row = static_cast<std::size_t>(width_) * 4u;
  pixels.resize(row * static_cast<std::size_t>(height_));
  if (fbo_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL's rows run bottom to top.
  std::vector<std::uint8_t> swap(row);
  // Swaps rows from the outside in. With height 5, rows 0 and 4 and rows 1 and 3 change places,
  // and the middle row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
    std::copy(a, a + row, swap.data());
    std::copy(b, b + row, a);
    std::copy(swap.data(), swap.data() + row, b);
  }
}

void GlRenderer::WriteScreenshot(const std::filesystem::path& path) const {
  if (fbo_ == 0) throw PlatformError("No frame has been drawn to write to " + path.string() + ".");
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  ReadFrame(pixels, w, h);
  // Four channels, with w * 4 bytes from one row to the next, matching ReadFrame's tightly packed
  // rows. stb returns 0 on failure.
  if (stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4) == 0) {
    throw PlatformError("The screenshot could not be written to " + path.string() + ".");
  }
}

void GlRenderer::Finish() const { glFinish(); }

}  // namespace Engine
